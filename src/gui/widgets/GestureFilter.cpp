#include "gui/widgets/GestureFilter.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

namespace vx48 {

GestureFilter::GestureFilter(QWidget &watched, const AccessGesture &gesture)
    : QObject(&watched)
    , m_watched(watched)
    , m_gesture(gesture)
{
    watched.installEventFilter(this);
}

bool GestureFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_watched || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    // A button ignores the presses it does not use, and they reach its parent: those are not
    // presses on the background.
    if (qobject_cast<QAbstractButton *>(m_watched.childAt(press->position().toPoint())))
        return false;
    if (!m_gesture.matches(press->button(), press->modifiers()))
        return false;
    emit performed();
    return true;
}

} // namespace vx48
