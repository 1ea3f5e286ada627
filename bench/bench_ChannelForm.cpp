#include "fullimage.h"

#include "core/channels/ChannelClipboard.h"
#include "core/state/AppState.h"
#include "gui/channels/ChannelForm.h"
#include "gui/widgets/Prompter.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

using namespace vx48;

namespace {

// A channel window on a full image, shown on screen.
class ShownChannelForm
{
public:
    enum class Size { AsCreated, Preferred };

    explicit ShownChannelForm(Size size = Size::AsCreated)
    {
        if (size == Size::Preferred)
            m_form.resize(m_form.preferredWindowSize());
        m_form.show();
    }

    // Waits until the window is on screen, so that painting it paints; false when it never is.
    bool waitUntilExposed() { return QTest::qWaitForWindowExposed(&m_form); }
    ChannelForm &form() { return m_form; }

private:
    // Declared before the window, which refers to them.
    MemoryImage m_image = fullChannelImage();
    AppState m_state;
    ChannelTable m_cells;
    QUndoStack m_undoStack;
    WidgetPrompter m_prompter{m_state};
    ChannelForm m_form{m_image, m_state, m_cells, m_undoStack, m_prompter};
};

} // namespace

class bench_ChannelForm : public QObject
{
    Q_OBJECT

    enum class Paint { None, VisibleRows };

    void benchmarkCommit(Paint paint)
    {
        ShownChannelForm shown(ShownChannelForm::Size::Preferred);
        QVERIFY(shown.waitUntilExposed());
        ChannelForm &form = shown.form();
        int k = 0;
        QBENCHMARK {
            form.setCurrentCell({5, ChannelTable::RxFreqColumn});
            QTest::keyClick(&form.grid(), Qt::Key_4);
            form.textEditor().setText(k++ % 2 ? QStringLiteral("435.125") : QStringLiteral("146.52"));
            QTest::keyClick(&form.textEditor(), Qt::Key_Return);
            if (paint == Paint::VisibleRows)
                form.grid().viewport()->repaint();
        }
        const QString receive = form.table().cell(5, ChannelTable::RxFreqColumn);
        QVERIFY(receive == QStringLiteral("435.12500") || receive == QStringLiteral("146.52000"));
    }

private slots:
    // Reload from the image and paint the visible grid, as a refresh on screen does.
    void refreshFullImage()
    {
        ShownChannelForm shown(ShownChannelForm::Size::Preferred);
        QVERIFY(shown.waitUntilExposed());
        ChannelForm &form = shown.form();
        QBENCHMARK {
            form.RefreshChannel();
            form.grid().viewport()->repaint();
        }
        QCOMPARE(form.table().cell(128, ChannelTable::NameColumn), QStringLiteral("CH128"));
    }

    void refreshWithoutPaint()
    {
        ShownChannelForm shown;
        QVERIFY(shown.waitUntilExposed());
        QBENCHMARK {
            shown.form().RefreshChannel();
        }
    }

    // Type a frequency over a cell and press Enter: the commit, the undo step, the model update
    // and the repaint of the visible rows.
    void commitOneCell() { benchmarkCommit(Paint::VisibleRows); }
    // The same without the repaint: the editing's own share.
    void commitOneCellWithoutPaint() { benchmarkCommit(Paint::None); }

    // Paste 128 rows of tab-separated text as one undo step, and repaint.
    void paste128Rows()
    {
        ShownChannelForm shown(ShownChannelForm::Size::Preferred);
        QVERIFY(shown.waitUntilExposed());
        ChannelForm &form = shown.form();
        QList<int> rows;
        for (int row = 1; row <= 128; ++row)
            rows.append(row);
        const QString text = ChannelClipboard::copyRows(form.table(), rows);
        QString shifted = text;
        shifted.replace(QStringLiteral("CH"), QStringLiteral("X"));
        MemoryImage image = fullChannelImage();
        int k = 0;
        QBENCHMARK {
            const auto pasted = ChannelClipboard::paste(form.table(), image, 1, k++ % 2 ? text : shifted, {});
            form.pushEdit(pasted.edit);
            form.grid().viewport()->repaint();
        }
        QVERIFY(form.table().cell(128, ChannelTable::NameColumn).endsWith(QStringLiteral("128")));
    }

    void paintOnly()
    {
        ShownChannelForm shown;
        QVERIFY(shown.waitUntilExposed());
        QBENCHMARK {
            shown.form().grid().viewport()->repaint();
        }
    }
};

QTEST_MAIN(bench_ChannelForm)
#include "bench_ChannelForm.moc"
