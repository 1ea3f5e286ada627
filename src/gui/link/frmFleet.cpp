/*
 * Drives a write of one image into several radios and keeps a table of the results. start() builds
 * a new FleetWrite from the fields, locks them and connects its signals; from then on the fleet
 * leads. Waiting and progress go to the status line, a finished radio becomes a table row, an
 * announcement and a log entry, and the end of the run brings the summary and unlocks the fields.
 * While it runs, the window refuses to close and Stop is the way to end it early. Table and fleet
 * stay after a run, so the counts can be read once the window has closed.
 */
#include "gui/link/frmFleet.h"

#include "core/jobs/FleetLog.h"
#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/widgets/Prompter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx48 {

namespace {

// The order here is the order of the header labels in the constructor and of the cells in
// showRadio(); a new column needs its place in all three. ColumnCount stays last, as it sizes the
// table and the cell array.
enum Column { RadioColumn, ResultColumn, TimeColumn, RetriesColumn, VerifyColumn, ReasonColumn, ColumnCount };

constexpr int MaxRadios = 9999;

} // namespace

frmFleet::frmFleet(AppState &state, Prompter &prompter, QString devicePath, const MemoryImage &image,
    CloneSession::Request request, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompter(prompter)
    , m_devicePath(std::move(devicePath))
    , m_image(image)
    , m_request(std::move(request))
    , m_count(new QSpinBox(this))
    , m_verify(new QCheckBox(state.text(TextId::VerifyAfterWriting), this))
    , m_logFile(new QLineEdit(this))
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_status(new QLabel(this))
    , m_start(new QPushButton(state.text(TextId::StartButton), this))
    , m_stop(new QPushButton(state.text(TextId::StopButton), this))
    , m_close(new QPushButton(state.text(TextId::Close), this))
{
    setObjectName(QStringLiteral("frmFleet"));
    m_count->setObjectName(QStringLiteral("spnRadios"));
    m_verify->setObjectName(QStringLiteral("chkVerify"));
    m_logFile->setObjectName(QStringLiteral("txtLogFile"));
    m_table->setObjectName(QStringLiteral("tblRadios"));
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_start->setObjectName(QStringLiteral("cmdStart"));
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    setModal(true);
    setWindowTitle(state.text(TextId::WriteToSeveralRadios));

    m_count->setRange(1, MaxRadios);
    m_count->setValue(2);
    // The request's verify is just the preset of the box; start() takes the box's state back into
    // the request.
    m_verify->setChecked(m_request.verify);
    m_table->setHorizontalHeaderLabels({state.text(TextId::FleetRadioColumn), state.text(TextId::FleetResultColumn),
        state.text(TextId::FleetTimeColumn), state.text(TextId::FleetRetriesColumn),
        state.text(TextId::FleetVerifyColumn), state.text(TextId::FleetReasonColumn)});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAccessibleName(state.text(TextId::FleetResultsName));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Comes after the call for all columns, which would otherwise undo it: the reason takes the
    // width that the others leave.
    m_table->horizontalHeader()->setSectionResizeMode(ReasonColumn, QHeaderView::Stretch);
    m_stop->setEnabled(false);
    m_start->setDefault(true);

    auto *fields = new QFormLayout;
    fields->addRow(state.text(TextId::NumberOfRadios), m_count);
    fields->addRow(QString(), m_verify);
    fields->addRow(state.text(TextId::FleetLogFile), m_logFile);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(m_start, &QPushButton::clicked, this, &frmFleet::start);
    // The button asks the fleet to stop and changes nothing else; the controls come back when the
    // fleet reports its end, in onFinished().
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_fleet)
            m_fleet->stop();
    });
    // Goes through reject(), so that Close and Escape obey the same running check.
    connect(m_close, &QPushButton::clicked, this, &frmFleet::reject);
}

frmFleet::~frmFleet() = default;

bool frmFleet::verifyChecked() const
{
    return m_verify->isChecked();
}

int frmFleet::radiosDone() const
{
    // showRadio() adds one row per finished radio and start() clears them, so this counts the
    // latest run, whatever the results were.
    return m_table->rowCount();
}

int frmFleet::radiosWritten() const
{
    // There is no fleet until Start is first pressed.
    if (!m_fleet)
        return 0;
    const QList<FleetWrite::Radio> &radios = m_fleet->radios();
    // A radio that failed its verify does not count: with the results Written, VerifyFailed and
    // Written this gives 2, while radiosDone() gives 3.
    return int(std::count_if(radios.cbegin(), radios.cend(),
        [](const FleetWrite::Radio &radio) { return radio.result == FleetWrite::Result::Written; }));
}

QString frmFleet::statusText() const
{
    return m_status->text();
}

bool frmFleet::isRunning() const
{
    return m_fleet && m_fleet->isRunning();
}

void frmFleet::reject()
{
    if (!isRunning())
        QDialog::reject();
}

void frmFleet::closeEvent(QCloseEvent *event)
{
    if (isRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmFleet::start()
{
    m_request.verify = m_verify->isChecked();
    // Replaces the fleet of an earlier run, whose signal connections end with it. The trace is
    // handed over on the next line, so one set on the window later does not reach this run.
    m_fleet = std::make_unique<FleetWrite>(m_devicePath, m_image, m_request, m_count->value());
    m_fleet->setTrace(m_trace);
    // Rows and log problem belong to the earlier run: old rows would be counted by radiosDone(),
    // and an old problem would keep showRadio() from logging.
    m_table->setRowCount(0);
    m_logProblem.clear();
    // Locking the log field also keeps one path for the whole run, since showRadio() reads the
    // field again for every radio. onFinished() unlocks the same list, so the two must match.
    for (QWidget *control : std::initializer_list<QWidget *>{m_count, m_verify, m_logFile, m_start, m_close})
        control->setEnabled(false);
    m_stop->setEnabled(true);
    connect(m_fleet.get(), &FleetWrite::waitingForRadio, this, [this](int number) {
        m_status->setText(m_state.text(TextId::WaitingForRadio).arg(number).arg(m_fleet->count()));
    });
    connect(m_fleet.get(), &FleetWrite::previousRadioAnswers, this, [this](int number) {
        m_status->setText(
            m_state.text(TextId::PreviousRadioStillAnswers).arg(number).arg(FleetWrite::AdvisedAbsenceSeconds));
    });
    connect(m_fleet.get(), &FleetWrite::radioStarted, this, &frmFleet::showProgress);
    connect(m_fleet.get(), &FleetWrite::radioFinished, this, &frmFleet::showRadio);
    connect(m_fleet.get(), &FleetWrite::finished, this, &frmFleet::onFinished);
    // Started last, with the signals connected, so that nothing it reports is missed.
    m_fleet->start();
}

// The line of the radio being done says its phase, the write or its verify, and how far it is.
void frmFleet::showProgress(int number)
{
    CloneSession *session = m_fleet->session();
    // Captures the session of this radio and reads phase and percentage from it at the time of the
    // call, so one function serves both signals below.
    const auto show = [this, session, number] {
        const TextId phase = session->verifying() ? TextId::VerifyingRadio : TextId::WritingRadio;
        // The two-argument arg() replaces both places in one pass, so the percent sign and digits
        // in the inserted texts are not taken for placeholders.
        m_status->setText(m_state.text(TextId::LabelledReason)
                              .arg(m_state.text(phase).arg(number).arg(m_fleet->count()),
                                  QStringLiteral("%1%").arg(session->stepPercent())));
    };
    // Shows the line at once instead of waiting for the first progress signal.
    show();
    connect(session, &CloneSession::progressChanged, this, show);
    connect(session, &CloneSession::verifyStarted, this, show);
}

void frmFleet::showRadio(const FleetWrite::Radio &radio)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // In the order of Column. The time is rounded to a tenth of a second: 12340 ms shows as 12.3
    // s.
    const QString cells[ColumnCount] = {QString::number(radio.number), resultText(radio.result),
        QStringLiteral("%1 s").arg(QString::number(double(radio.elapsedMs) / 1000.0, 'f', 1)),
        QString::number(radio.retries), verifyText(radio), reasonText(radio)};
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        // The table takes ownership of the item.
        m_table->setItem(row, column, item);
    }
    m_table->scrollToBottom();
    // Without a cause the result is told alone; otherwise the reason follows it, in the same words
    // as in the table.
    announce(m_state.text(TextId::FleetRadioFinished)
                 .arg(radio.number)
                 .arg(radio.cause == FleetWrite::Cause::None
                         ? cells[ResultColumn]
                         : m_state.text(TextId::LabelledReason).arg(cells[ResultColumn], cells[ReasonColumn])));
    const QString logPath = m_logFile->text().trimmed();
    QString problem;
    // An empty path means no log. The first failure is kept and stops further appends in this run,
    // so the writing goes on undisturbed and onFinished() tells the problem once.
    if (!logPath.isEmpty() && m_logProblem.isEmpty() && !FleetLog::append(logPath, radio, &problem))
        m_logProblem = m_state.text(TextId::FleetLogNotWritten).arg(logPath, problem);
}

void frmFleet::onFinished()
{
    m_status->setText(summary());
    for (QWidget *control : std::initializer_list<QWidget *>{m_count, m_verify, m_logFile, m_start, m_close})
        control->setEnabled(true);
    m_stop->setEnabled(false);
    // Asked last, when the summary is shown and the controls work again.
    if (!m_logProblem.isEmpty())
        m_prompter.ask(this, {QMessageBox::Warning, ProductName, m_logProblem});
}

// A screen reader tells text at once, as an alert of the status line, whatever has the focus.
void frmFleet::announce(const QString &text)
{
    // Set before the event is sent, so that a screen reader reacting to the alert finds the new
    // text.
    m_status->setAccessibleDescription(text);
    QAccessibleEvent event(m_status, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

// "3 radios: 2 written; radio 2 not written": the radios not written named by their numbers.
QString frmFleet::summary() const
{
    const QList<int> unwritten = m_fleet->unwrittenRadios();
    const int count = m_fleet->count();
    if (unwritten.isEmpty())
        return m_state.text(TextId::FleetAllWritten).arg(count);
    QStringList numbers;
    for (const int number : unwritten)
        numbers.append(QString::number(number));
    // Language index 1 joins the numbers the Chinese way, any other index the English way.
    const QLocale language(m_state.LanguageIndex == 1 ? QLocale::Chinese : QLocale::English);
    const TextId text = unwritten.size() == 1 ? TextId::FleetOneNotWritten : TextId::FleetSomeNotWritten;
    // With 5 radios of which 2 and 4 are unwritten, the values are 5, 3 and "2 and 4" in English.
    return m_state.text(text).arg(count).arg(count - unwritten.size()).arg(language.createSeparatedList(numbers));
}

QString frmFleet::reasonText(const FleetWrite::Radio &radio) const
{
    using Cause = FleetWrite::Cause;
    // Without a default label a compiler can warn when a new cause has no text here; the return
    // after the switch covers a value outside the enumeration.
    switch (radio.cause) {
    case Cause::None:
        return {};
    case Cause::StoppedAnswering:
        return m_state.text(TextId::FleetReasonNoAnswer);
    case Cause::BadReply:
        return m_state.text(TextId::FleetReasonBadReply);
    case Cause::PortLost:
        return m_state.text(TextId::FleetReasonPortLost);
    case Cause::PortNotOpened:
        return m_state.text(TextId::FleetReasonPortNotOpened);
    case Cause::Differences:
        // A single difference has its own text, without a number.
        return radio.differences == 1 ? m_state.text(TextId::FleetReasonOneDifference)
                                      : m_state.text(TextId::FleetReasonDifferences).arg(radio.differences);
    case Cause::Cancelled:
        return m_state.text(TextId::FleetReasonCancelled);
    case Cause::VerifyCancelled:
        return m_state.text(TextId::FleetReasonVerifyCancelled);
    case Cause::NoRadio:
        return m_state.text(TextId::FleetReasonNoRadio).arg(radio.waitSeconds);
    case Cause::PreviousStillThere:
        return m_state.text(TextId::FleetReasonStillThere).arg(FleetWrite::AdvisedAbsenceSeconds);
    }
    return {};
}

QString frmFleet::resultText(FleetWrite::Result result) const
{
    switch (result) {
    case FleetWrite::Result::Written:
        return m_state.text(TextId::FleetWritten);
    case FleetWrite::Result::Failed:
        return m_state.text(TextId::FleetFailed);
    case FleetWrite::Result::VerifyFailed:
        return m_state.text(TextId::FleetVerifyFailed);
    case FleetWrite::Result::Cancelled:
        return m_state.text(TextId::FleetCancelled);
    case FleetWrite::Result::NoRadio:
        return m_state.text(TextId::FleetNoRadio);
    }
    return {};
}

QString frmFleet::verifyText(const FleetWrite::Radio &radio) const
{
    // The order of the checks matters: verify switched off comes first, then a cancelled verify,
    // so that Written below can be shown as a passed verify.
    if (!radio.verify)
        return m_state.text(TextId::FleetVerifyOff);
    if (radio.verifyCancelled)
        return m_state.text(TextId::FleetCancelled);
    switch (radio.result) {
    case FleetWrite::Result::Written:
        return m_state.text(TextId::FleetVerifyPassed);
    case FleetWrite::Result::VerifyFailed:
        return m_state.text(TextId::FleetVerifyFailed);
    // Failed, Cancelled and NoRadio end up here: verify was wanted but is shown as not run.
    default:
        return m_state.text(TextId::FleetVerifyNotRun);
    }
}

} // namespace vx48
