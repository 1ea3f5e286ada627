#pragma once

#include "core/text/TextId.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

class QStatusBar;

namespace vx48 {

class AppState;

// What a command just did, shown in the status bar for a while. The note keeps the text by its name
// and its arguments, so a language switch while it shows tells it again in the new language for the
// rest of its time.
class StatusNote : public QObject
{
    Q_OBJECT

public:
    // Shows the text, with %1, %2, ... filled from args in turn, for ms milliseconds.
    static void tell(QStatusBar &bar, const AppState &state, TextId text, const QStringList &args, int ms);
    // Tells the note still showing in bar again, in the state's language; nothing when none shows.
    static void retell(QStatusBar &bar, const AppState &state);

private:
    explicit StatusNote(QStatusBar &bar);
    QString render(const AppState &state) const;
    void show(QStatusBar &bar, const AppState &state, int ms);

    TextId m_text = TextId::StatusSaved;
    QStringList m_args;
    QString m_shown;
    QDeadlineTimer m_until;
};

} // namespace vx48
