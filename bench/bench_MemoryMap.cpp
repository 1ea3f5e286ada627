#include "core/image/MemoryImage.h"
#include "gui/image/frmMemoryMap.h"

#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

using namespace vx48;

namespace {

// Every byte set, none erased, so that every cell has its own text.
MemoryImage fullImage()
{
    QRandomGenerator random(4096);
    MemoryImage image;
    for (int address = 0; address < MemoryImage::Size; ++address)
        image.setByte(address, quint8(random.bounded(MemoryImage::Erased)));
    return image;
}

} // namespace

class bench_MemoryMap : public QObject
{
    Q_OBJECT

private slots:
    // What the user waits for: the window is built from the image, shown and painted.
    void openShowAndPaint()
    {
        MemoryImage image = fullImage();
        QBENCHMARK {
            frmMemoryMap window(image, 0);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.repaint();
        }
    }

    // Building the window alone, without a screen.
    void construct()
    {
        MemoryImage image = fullImage();
        QBENCHMARK {
            frmMemoryMap window(image, 0);
        }
    }

    // One repaint of the visible cells, as a scroll does.
    void repaintGrid()
    {
        MemoryImage image = fullImage();
        frmMemoryMap window(image, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *grid = window.findChild<QTableView *>(QStringLiteral("msgMemory"));
        QVERIFY(grid);
        QBENCHMARK {
            grid->viewport()->repaint();
        }
    }
};

QTEST_MAIN(bench_MemoryMap)
#include "bench_MemoryMap.moc"
