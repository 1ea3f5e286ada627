/*
 * Times compression, expansion and a whole open from disk. The first two run once for a fresh
 * image and once for one with 128 channels, both handed over as raw bytes by images(). The coders
 * work in place, so their loops restore the input in every round, and that assignment is part of
 * the measured time.
 */
#include "fullimage.h"

#include "core/datafile/DataCompressor.h"
#include "core/datafile/DataFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vx48;

class bench_DataFile : public QObject
{
    Q_OBJECT

private slots:
    void compress_data() { images(); }
    void compress()
    {
        QFETCH(QByteArray, imageBytes);
        MemoryImage image;
        image.assign(imageBytes);
        const QByteArray record = DataFile::plainRecord(image);
        QByteArray data;
        // Without the reset, the second round would compress data that is already compressed.
        QBENCHMARK {
            data = record;
            EncodeData(data);
        }
        QVERIFY(data.size() < record.size());
    }

    void expand_data() { images(); }
    void expand()
    {
        QFETCH(QByteArray, imageBytes);
        MemoryImage image;
        image.assign(imageBytes);
        const QByteArray compressed = *DataFile::encode(image);
        QByteArray data;
        QBENCHMARK {
            data = compressed;
            DecodeData(data);
        }
        QCOMPARE(data, DataFile::plainRecord(image));
    }

    // Read the file, expand it and fill the channel table, as Open does.
    void openToTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("full.dat");
        QVERIFY(DataFile::write(path, fullChannelImage()));
        MemoryImage image;
        ChannelTable table;
        // Only reading is timed; the file was written once, beforehand.
        QBENCHMARK {
            DataFile::read(path, image);
            table.LoadChannelTable(image);
        }
        QCOMPARE(table.cell(128, ChannelTable::NameColumn), QStringLiteral("CH128"));
    }

private:
    // Not a slot, so Qt Test does not run it as a test.
    static void images()
    {
        QTest::addColumn<QByteArray>("imageBytes");
        MemoryImage fresh;
        InitMemoryImage(fresh);
        QTest::newRow("fresh image") << fresh.toByteArray();
        QTest::newRow("128 channels") << fullChannelImage().toByteArray();
    }
};

QTEST_GUILESS_MAIN(bench_DataFile)
#include "bench_DataFile.moc"
