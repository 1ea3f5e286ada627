#include "fullimage.h"

#include "core/channels/ChannelBatch.h"
#include "core/state/AppState.h"
#include "gui/channels/ChannelForm.h"
#include "gui/channels/FrmBatch.h"
#include "gui/widgets/Prompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

using namespace vx48;

namespace {

// Every channel: receive stepped by 12.5 kHz, transmit 5 MHz above, both signallings drawn at
// random, the common values and a name.
ChannelBatch::BatchValues fullBatch(const QString &start)
{
    ChannelBatch::BatchValues values = ChannelBatch::startValues(0, FrequencyLimits{}, 128);
    values.receiveStart = start;
    values.receiveStepKHz = 12.5;
    ChannelBatch::chooseTransmitFrequency(values, ChannelBatch::TransmitFrequency::Offset, FrequencyLimits{});
    values.offsetMHz = 5;
    values.receiveSignalling.random = true;
    ChannelBatch::chooseTransmitSignalling(values, ChannelBatch::TransmitSignalling::Incept);
    values.transmitSignalling.random = true;
    values.bcl = QStringLiteral("Yes");
    values.name = QStringLiteral("BATCH");
    return values;
}

// The channel window on a full image and the batch window beside it, both on screen, Apply
// wired to the undo stack as the main window wires it.
class Windows
{
public:
    Windows()
    {
        m_form.resize(m_form.preferredWindowSize());
        m_form.show();
        m_batch.show();
        QObject::connect(&m_batch, &FrmBatch::applyRequested, &m_form, &ChannelForm::pushEdit);
    }

    bool waitUntilExposed() { return QTest::qWaitForWindowExposed(&m_form) && QTest::qWaitForWindowExposed(&m_batch); }
    ChannelForm &form() { return m_form; }
    FrmBatch &batch() { return m_batch; }
    QUndoStack &undoStack() { return m_undoStack; }
    const MemoryImage &image() const { return m_image; }

private:
    MemoryImage m_image = fullChannelImage();
    AppState m_state;
    ChannelTable m_cells;
    QUndoStack m_undoStack;
    WidgetPrompter m_prompter{m_state};
    ChannelForm m_form{m_image, m_state, m_cells, m_undoStack, m_prompter};
    FrmBatch m_batch{m_cells, m_image, m_state, m_prompter};
};

} // namespace

class bench_Batch : public QObject
{
    Q_OBJECT

private slots:
    // Apply pressed in the batch window: the fill of all 128 channels, the undo step, the grid
    // model update and the repaint of the visible rows.
    void applyAllChannelsFromTheWindow()
    {
        Windows windows;
        QVERIFY(windows.waitUntilExposed());
        FrmBatch &batch = windows.batch();
        batch.findChild<QLineEdit *>(QStringLiteral("TxtBatch2_1"))->setText(QStringLiteral("12.5"));
        auto *start = batch.findChild<QLineEdit *>(QStringLiteral("TxtBatch1_1"));
        auto *apply = batch.findChild<QPushButton *>(QStringLiteral("Command1_0"));
        int k = 0;
        QBENCHMARK {
            // Every row changes on every run.
            start->setText(k++ % 2 ? QStringLiteral("145.00000") : QStringLiteral("435.00000"));
            apply->click();
            windows.form().grid().viewport()->repaint();
        }
        const QString last = windows.form().table().cell(128, ChannelTable::RxFreqColumn);
        QVERIFY(last == QStringLiteral("146.58750") || last == QStringLiteral("436.58750"));
        QCOMPARE(windows.undoStack().count(), k);
    }

    // The same fill pushed straight into the channel window, without the batch window.
    void pushFullBatch()
    {
        Windows windows;
        QVERIFY(windows.waitUntilExposed());
        ChannelForm &form = windows.form();
        QRandomGenerator random(1);
        const std::array<ChannelBatch::BatchValues, 2> values{
            fullBatch(QStringLiteral("145.00000")), fullBatch(QStringLiteral("435.00000"))};
        int k = 0;
        QBENCHMARK {
            const ChannelBatch::BatchValues &batch = values[std::size_t(k++ % 2)];
            form.pushEdit(ChannelBatch::ApplyBatch(form.table(), windows.image(), batch, FrequencyLimits{}, random));
            form.grid().viewport()->repaint();
        }
        QCOMPARE(form.table().cell(128, ChannelTable::NameColumn), QStringLiteral("BATCH"));
    }

    // The fill alone: the rules' share.
    void fillOnly()
    {
        ChannelTable table;
        const MemoryImage image = fullChannelImage();
        table.LoadChannelTable(image);
        QRandomGenerator random(1);
        const ChannelBatch::BatchValues values = fullBatch(QStringLiteral("145.00000"));
        QBENCHMARK {
            const ChannelRowsEdit edit = ChannelBatch::ApplyBatch(table, image, values, FrequencyLimits{}, random);
            QVERIFY(!edit.isEmpty());
        }
    }
};

QTEST_MAIN(bench_Batch)
#include "bench_Batch.moc"
