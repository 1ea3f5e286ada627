#include "gui/channels/ChannelEditCommand.h"

namespace vx48 {

ChannelEditCommand::ChannelEditCommand(ChannelTable &table, ChannelRowsEdit edit, Reveal reveal)
    : m_table(table)
    , m_edit(std::move(edit))
    , m_reveal(std::move(reveal))
{
}

void ChannelEditCommand::undo()
{
    m_edit.undo(m_table);
    if (m_reveal)
        m_reveal(m_edit.firstRow());
}

void ChannelEditCommand::redo()
{
    m_edit.redo(m_table);
    // The first redo is the edit itself, made where the user is working.
    if (m_pushed && m_reveal)
        m_reveal(m_edit.firstRow());
    m_pushed = true;
}

} // namespace vx48
