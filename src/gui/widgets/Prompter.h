#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vx48 {

class AppState;

// Every message box and file dialog of the program goes through a Prompter, so that tests can
// answer them with scripted replies.
class Prompter
{
public:
    virtual ~Prompter() = default;

    struct Message
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QString detail; // shown behind a details button; empty for none
    };

    // Shows the message and returns the button pressed.
    virtual QMessageBox::StandardButton ask(QWidget *parent, const Message &message) = 0;
    // The same with a check box under the text: checked holds its state before and after.
    virtual QMessageBox::StandardButton askWithCheckBox(
        QWidget *parent, const Message &message, const QString &checkBoxText, bool &checked)
        = 0;
    // The chosen existing file; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &filter) = 0;
    // The chosen file to write (asking before an existing one is replaced), in a dialog titled with
    // what is saved; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &preset, const QString &filter)
        = 0;
};

// The real dialogs. A message box tells a screen reader in its accessible description whether it
// is a question, a warning, an error or information, and names its details text, in the state's
// language.
class WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(const AppState &state)
        : m_state(state)
    {
    }

    QMessageBox::StandardButton ask(QWidget *parent, const Message &message) override;
    QMessageBox::StandardButton askWithCheckBox(
        QWidget *parent, const Message &message, const QString &checkBoxText, bool &checked) override;
    QString openFileName(QWidget *parent, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &preset, const QString &filter) override;

private:
    void setUp(QMessageBox &box, const Message &message) const;

    const AppState &m_state;
};

} // namespace vx48
