#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vx48 {

// Acts on the first modal window of type Window once it is shown: the program's code under test
// runs its exec(), and the test acts on the window from inside that loop.
template <typename Window> void whenModalShows(const std::function<void(Window &)> &act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*window);
    });
    poll->start(10);
}

} // namespace vx48
