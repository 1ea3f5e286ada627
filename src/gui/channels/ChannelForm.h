#pragma once

#include "channels/ChannelTable.h"

#include <QPoint>
#include <QWidget>

class QPushButton;
class QTableView;

namespace vx48 {

class AppState;
class MemoryImage;

// The channel information window: the 128 channels of the image as a table.
class ChannelForm : public QWidget
{
    Q_OBJECT

public:
    ChannelForm(MemoryImage &image, AppState &state, QWidget *parent = nullptr);

    ChannelTable &table() { return m_table; }
    QTableView &grid() { return *m_grid; }

    // Reloads captions and cells from the image in the current language.
    void RefreshChannel();
    // Stores the cells into the image.
    void SaveCHData();

    // The table's current cell as (row, column), rows counted from 1 like the channels.
    QPoint CurrentCell() const;

    // The window's size for the table, as a child window's frame would hold it.
    QSize preferredWindowSize() const;

private:
    void LoadChannelCaptions();
    void layOutGrid();

    MemoryImage &m_image;
    AppState &m_state;
    ChannelTable m_table;
    QTableView *m_grid;
    QPushButton *m_chUp;
    QPushButton *m_chDown;
    QPushButton *m_chDel;
    QPushButton *m_close;
};

} // namespace vx48
