/*
 * Sorts the combo box's activated signal into picked or browsed by a flag raised only during key
 * and wheel handling.
 */
#include "gui/settings/ToneChoiceBox.h"

#include <QScopedValueRollback>

namespace vx48 {

ToneChoiceBox::ToneChoiceBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (m_browsing)
            emit browsed();
        else
            emit picked();
    });
}

void ToneChoiceBox::keyPressEvent(QKeyEvent *event)
{
    // The base handler emits activated before it returns, so the flag must already be up.
    const QScopedValueRollback browsing(m_browsing, true);
    QComboBox::keyPressEvent(event);
}

void ToneChoiceBox::wheelEvent(QWheelEvent *event)
{
    const QScopedValueRollback browsing(m_browsing, true);
    QComboBox::wheelEvent(event);
}

} // namespace vx48
