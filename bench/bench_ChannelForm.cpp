#include "fullimage.h"

#include "app/AppState.h"
#include "channels/ChannelForm.h"

#include <QTableView>
#include <QTest>

using namespace vx48;

class bench_ChannelForm : public QObject
{
    Q_OBJECT

private slots:
    // Reload from the image and paint the visible grid, as a refresh on screen does.
    void refreshFullImage()
    {
        MemoryImage image = fullChannelImage();
        AppState state;
        ChannelForm form(image, state);
        form.resize(form.preferredWindowSize());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QBENCHMARK {
            form.RefreshChannel();
            form.grid().viewport()->repaint();
        }
        QCOMPARE(form.table().cell(128, ChannelTable::NameColumn), QStringLiteral("CH128"));
    }

    void refreshWithoutPaint()
    {
        MemoryImage image = fullChannelImage();
        AppState state;
        ChannelForm form(image, state);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QBENCHMARK {
            form.RefreshChannel();
        }
    }

    void paintOnly()
    {
        MemoryImage image = fullChannelImage();
        AppState state;
        ChannelForm form(image, state);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QBENCHMARK {
            form.grid().viewport()->repaint();
        }
    }
};

QTEST_MAIN(bench_ChannelForm)
#include "bench_ChannelForm.moc"
