/*
 * Ties a modal progress window to the run of one clone session. The constructor connects the
 * session's signals, exec() starts the session and enters the dialog loop, progress signals
 * refresh the bar and the label, and the finished signal turns the outcome into the dialog's
 * result. The running flag, raised in exec() and lowered in onFinished(), makes reject() and
 * closeEvent() refuse in between. The window works on references, so session, state and prompter
 * must outlive it.
 */
#include "gui/link/frmClone.h"

#include "core/serial/SerialTrace.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"
#include "gui/widgets/Prompter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vx48 {

namespace {

} // namespace

// The window flags ask for a title bar but no close button; closeEvent() still guards against
// close requests that come another way.
frmClone::frmClone(AppState &state, CloneSession &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_state(state)
    , m_session(session)
    , m_prompter(prompter)
    , m_progress(new QProgressBar(this))
    , m_percent(new QLabel(this))
{
    setObjectName(QStringLiteral("frmClone"));
    m_progress->setObjectName(QStringLiteral("prgPercent"));
    m_percent->setObjectName(QStringLiteral("lblPercent"));
    setModal(true);
    const bool reading = session.direction() == CloneSession::Direction::Read;
    setWindowTitle(state.text(reading ? TextId::ReadDataFromRadio : TextId::WriteDataToRadio));
    m_progress->setRange(0, session.progressMaximum());
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(state.text(TextId::CompletionPercentage));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_percent);
    layout->addWidget(m_progress);
    setFixedSize(360, sizeHint().height());
    // Filled by hand, as the progress signal is not connected yet: the label starts at 0%.
    showProgress(0, session.progressMaximum(), 0);

    connect(&session, &CloneSession::progressChanged, this, &frmClone::showProgress);
    connect(&session, &CloneSession::retryOrCancelRequested, this, &frmClone::askRetryOrCancel);
    connect(&session, &CloneSession::finished, this, &frmClone::onFinished);
    connect(&session, &CloneSession::verifyStarted, this,
        [this] { setWindowTitle(m_state.text(TextId::VerifyingWrittenData)); });
}

int frmClone::exec()
{
    m_running = true;
    m_session.start();
    return QDialog::exec();
}

void frmClone::reject()
{
    // Escape does not end a transfer; only the session's end closes the window.
    if (!m_running)
        QDialog::reject();
}

void frmClone::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

QString frmClone::percentText() const
{
    return m_percent->text();
}

void frmClone::showProgress(int value, int maximum, int percent)
{
    // The maximum goes first, since QProgressBar ignores a value outside its range.
    m_progress->setMaximum(maximum);
    m_progress->setValue(value);
    m_percent->setText(QStringLiteral("%1:  %2%").arg(m_state.text(TextId::CompletionPercentage)).arg(percent));
}

void frmClone::askRetryOrCancel()
{
    QString text = m_state.text(TextId::CheckConnectionRetry);
    if (const SerialTrace *trace = m_session.trace())
        text += QStringLiteral("\n\n") + m_state.text(TextId::TraceLocation).arg(trace->path());
    // Calling an empty std::function would throw, so without a provider the details stay empty.
    const QString details = m_connectionDetails ? m_connectionDetails() : QString();
    const auto answer = m_prompter.ask(this,
        {QMessageBox::Critical, m_state.text(TextId::Error), text, QMessageBox::Retry | QMessageBox::Cancel,
            QMessageBox::Retry, details});
    // Any answer other than Retry cancels the session.
    if (answer == QMessageBox::Retry)
        m_session.retry();
    else
        m_session.cancel();
}

void frmClone::onFinished(CloneSession::Outcome outcome)
{
    // Lowered before done(), as closeEvent() refuses while the flag is set.
    m_running = false;
    done(outcome == CloneSession::Outcome::Completed ? Accepted : Rejected);
}

} // namespace vx48
