#pragma once

#include "core/protocol/CloneSession.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

namespace vx48 {

class AppState;
class Prompter;

// The progress window of a clone transfer: runs the session from exec() until it finishes,
// asks Retry or Cancel when the radio stops answering. exec() returns Accepted when the
// transfer completed. The user cannot close it while the transfer runs.
class frmClone : public QDialog
{
    Q_OBJECT

public:
    frmClone(AppState &state, CloneSession &session, Prompter &prompter, QWidget *parent = nullptr);

    int exec() override;
    void reject() override;

    QString percentText() const;

    // What the Retry or Cancel question shows behind its details button, asked for when the
    // question comes: the port, its device and what is wrong with it.
    void setConnectionDetails(std::function<QString()> details) { m_connectionDetails = std::move(details); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress(int value, int maximum, int percent);
    void askRetryOrCancel();
    void onFinished(CloneSession::Outcome outcome);

    AppState &m_state;
    CloneSession &m_session;
    Prompter &m_prompter;
    QProgressBar *m_progress;
    QLabel *m_percent;
    std::function<QString()> m_connectionDetails;
    bool m_running = false;
};

} // namespace vx48
