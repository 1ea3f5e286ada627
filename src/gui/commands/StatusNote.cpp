/*
 * Shows a status bar message that can be repeated in another language. tell() keeps the text id
 * and arguments, show() records the rendered string and its deadline, and retell() renders anew
 * only while the bar still shows that string.
 */
#include "gui/commands/StatusNote.h"

#include "core/state/AppState.h"

#include <QStatusBar>

namespace vx48 {

StatusNote::StatusNote(QStatusBar &bar)
    : QObject(&bar)
{
    setObjectName(QStringLiteral("StatusNote"));
}

void StatusNote::tell(QStatusBar &bar, const AppState &state, TextId text, const QStringList &args, int ms)
{
    // The note is a child of the bar, so it is found again here and dies with the bar.
    auto *note = bar.findChild<StatusNote *>(QString(), Qt::FindDirectChildrenOnly);
    if (!note)
        note = new StatusNote(bar);
    note->m_text = text;
    note->m_args = args;
    note->show(bar, state, ms);
}

void StatusNote::retell(QStatusBar &bar, const AppState &state)
{
    auto *note = bar.findChild<StatusNote *>(QString(), Qt::FindDirectChildrenOnly);
    // A message the bar no longer shows (its time ran out, or another one came) stays gone.
    if (!note || note->m_shown.isEmpty() || bar.currentMessage() != note->m_shown)
        return;
    // A message told for 10000 ms and retold after 4000 gets about 6000 more. Zero must not reach
    // showMessage(), which would then show the text with no time limit.
    const auto left = int(note->m_until.remainingTime());
    if (left > 0)
        note->show(bar, state, left);
}

QString StatusNote::render(const AppState &state) const
{
    QString text = state.text(m_text);
    for (const QString &arg : m_args)
        text = text.arg(arg);
    return text;
}

void StatusNote::show(QStatusBar &bar, const AppState &state, int ms)
{
    m_shown = render(state);
    m_until.setRemainingTime(ms);
    bar.showMessage(m_shown, ms);
}

} // namespace vx48
