#include "fullimage.h"

#include "app/AppState.h"
#include "channels/ChannelForm.h"

#include <QTableView>
#include <QTest>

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
    ChannelForm m_form{m_image, m_state};
};

} // namespace

class bench_ChannelForm : public QObject
{
    Q_OBJECT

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
