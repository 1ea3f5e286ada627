#pragma once

#include "gui/widgets/Prompter.h"

#include <QList>
#include <QQueue>

namespace vx48 {

// Answers message boxes and file dialogs from scripts and records what was asked.
// A question without a scripted answer is answered with Cancel (or an empty file name) and
// counted in unexpected, so a test sees every prompt it did not plan for.
class ScriptedPrompter : public Prompter
{
public:
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> openNames;
    QQueue<QString> saveNames;
    // The state the user leaves the next check box in; without one it keeps the state shown.
    QQueue<bool> checkBoxAnswers;

    QList<Message> messages;
    // Each check box asked: its text and the state it was shown in.
    QList<QPair<QString, bool>> checkBoxes;
    QStringList savePresets;
    QStringList saveTitles;
    QStringList filters;
    int unexpected = 0;

    QMessageBox::StandardButton ask(QWidget *, const Message &message) override
    {
        messages.append(message);
        if (answers.isEmpty()) {
            // A box with only OK needs no script.
            if (message.buttons == QMessageBox::Ok)
                return QMessageBox::Ok;
            ++unexpected;
            return QMessageBox::Cancel;
        }
        return answers.dequeue();
    }

    QMessageBox::StandardButton askWithCheckBox(
        QWidget *parent, const Message &message, const QString &checkBoxText, bool &checked) override
    {
        checkBoxes.append({checkBoxText, checked});
        if (!checkBoxAnswers.isEmpty())
            checked = checkBoxAnswers.dequeue();
        return ask(parent, message);
    }

    QString openFileName(QWidget *, const QString &filter) override
    {
        filters.append(filter);
        if (openNames.isEmpty()) {
            ++unexpected;
            return {};
        }
        return openNames.dequeue();
    }

    QString saveFileName(QWidget *, const QString &title, const QString &preset, const QString &filter) override
    {
        saveTitles.append(title);
        savePresets.append(preset);
        filters.append(filter);
        if (saveNames.isEmpty()) {
            ++unexpected;
            return {};
        }
        return saveNames.dequeue();
    }
};

} // namespace vx48
