#pragma once

#include "core/channels/ChannelsFromDataFile.h"

#include <QDialog>

class QSpinBox;

namespace vx48 {

class AppState;

// Asks which channels of another data file to take and where to place them: the first and last
// channel of the other file, and the channel the first goes to. Offered at first: the other
// file's programmed channels, in their own places.
class frmImportChannels : public QDialog
{
    Q_OBJECT

public:
    // fileName and programmed describe the other file: its name and its programmed channels.
    frmImportChannels(
        const AppState &state, const QString &fileName, const QList<int> &programmed, QWidget *parent = nullptr);

    ChannelsFromDataFile::Range range() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSpinBox *m_first;
    QSpinBox *m_last;
    QSpinBox *m_at;
};

} // namespace vx48
