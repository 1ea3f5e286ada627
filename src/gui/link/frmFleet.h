#pragma once

#include "core/image/MemoryImage.h"
#include "core/jobs/FleetWrite.h"
#include "core/protocol/CloneSession.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vx48 {

class AppState;
class Prompter;
class SerialTrace;

// The window of a write to several radios: the number of radios, Verify (the one place it is
// asked, preset from the settings) and the log file are set first; Start runs the write, the table shows each radio
// done so far with its result, and Stop ends the run (between radios at once, during a write by ending that radio as
// Cancel does). The window cannot be closed while the run goes on.
class frmFleet : public QDialog
{
    Q_OBJECT

public:
    // request is the write of image (its verify is the check box's first state).
    frmFleet(AppState &state, Prompter &prompter, QString devicePath, const MemoryImage &image,
        CloneSession::Request request, QWidget *parent = nullptr);
    ~frmFleet() override;

    // Records the traffic in trace (null for none); it must outlive the window.
    void setTrace(SerialTrace *trace) { m_trace = trace; }

    // Whether the window's Verify box is checked: the choice for the next run.
    bool verifyChecked() const;
    int radiosDone() const;
    int radiosWritten() const;
    QString statusText() const;
    bool isRunning() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    void showRadio(const FleetWrite::Radio &radio);
    void showProgress(int number);
    void onFinished();
    QString resultText(FleetWrite::Result result) const;
    QString verifyText(const FleetWrite::Radio &radio) const;
    QString reasonText(const FleetWrite::Radio &radio) const;
    QString summary() const;
    void announce(const QString &text);

    AppState &m_state;
    Prompter &m_prompter;
    const QString m_devicePath;
    const MemoryImage m_image;
    CloneSession::Request m_request;
    SerialTrace *m_trace = nullptr;
    std::unique_ptr<FleetWrite> m_fleet;
    QString m_logProblem;

    QSpinBox *m_count;
    QCheckBox *m_verify;
    QLineEdit *m_logFile;
    QTableWidget *m_table;
    QLabel *m_status;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_close;
};

} // namespace vx48
