#pragma once

#include "core/state/AccessGesture.h"

#include <QObject>

class QWidget;

namespace vx48 {

// Watches a widget for a mouse press of one gesture and reports it. Presses that land on a
// child button belong to that button and are not gestures.
class GestureFilter : public QObject
{
    Q_OBJECT

public:
    GestureFilter(QWidget &watched, const AccessGesture &gesture);

    const AccessGesture &gesture() const { return m_gesture; }

signals:
    void performed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_watched;
    AccessGesture m_gesture;
};

} // namespace vx48
