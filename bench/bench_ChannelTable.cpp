/*
 * Times the channel table's load from a memory image and its store back into one, apart and as a
 * pair, on images built before the timing starts.
 */
#include "fullimage.h"

#include <QTest>

using namespace vx48;

class bench_ChannelTable : public QObject
{
    Q_OBJECT

private slots:
    void loadAndStoreFullImage()
    {
        MemoryImage image = fullChannelImage();
        ChannelTable table;
        QBENCHMARK {
            table.LoadChannelTable(image);
            table.SaveCHData(image);
        }
        // Rounds share one image, so its bytes must survive however many loads and stores were
        // run.
        QCOMPARE(image.toByteArray(), fullChannelImage().toByteArray());
    }

    void loadFullImage()
    {
        const MemoryImage image = fullChannelImage();
        ChannelTable table;
        QBENCHMARK {
            table.LoadChannelTable(image);
        }
    }

    void storeFullImage()
    {
        MemoryImage image = fullChannelImage();
        ChannelTable table;
        table.LoadChannelTable(image);
        QBENCHMARK {
            table.SaveCHData(image);
        }
    }
};

QTEST_GUILESS_MAIN(bench_ChannelTable)
#include "bench_ChannelTable.moc"
