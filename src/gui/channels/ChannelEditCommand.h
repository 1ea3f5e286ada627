#pragma once

#include "core/channels/ChannelRowsEdit.h"

#include <QUndoCommand>

#include <functional>

namespace vx48 {

class ChannelTable;

// One step of the undo stack: a change of channel rows. Pushing it applies it; undoing and
// redoing it later also shows its first row through reveal.
class ChannelEditCommand : public QUndoCommand
{
public:
    using Reveal = std::function<void(int row)>;

    ChannelEditCommand(ChannelTable &table, ChannelRowsEdit edit, Reveal reveal = {});

    void undo() override;
    void redo() override;

private:
    ChannelTable &m_table;
    ChannelRowsEdit m_edit;
    Reveal m_reveal;
    bool m_pushed = false;
};

} // namespace vx48
