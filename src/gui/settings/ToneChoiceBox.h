#pragma once

#include <QComboBox>

class QKeyEvent;
class QWheelEvent;

namespace vx48 {

// A list of tones that tells how an entry was chosen. Picking an entry in the open list is a
// choice made at once (picked). Keys and the wheel on the closed list step or search through the
// entries, passing every entry on the way (browsed): the entry they stop on is chosen when the
// list is left.
class ToneChoiceBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ToneChoiceBox(QWidget *parent = nullptr);

signals:
    void picked();
    void browsed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_browsing = false;
};

} // namespace vx48
