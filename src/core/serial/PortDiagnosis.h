#pragma once

#include "core/serial/PortReport.h"

#include <QString>

namespace vx48 {

// What the program can tell about port number 1..20 and the device at path it stands for while
// a transfer on it waits for the radio: what the system lists for the device, and the verdict on
// it. The path is the one the transfer opened: a device that went away since is missing, not
// another device the number would stand for now.
PortReportRow diagnosePort(int number, const QString &path);

// "FTDI / FT232R USB UART 0403:6001": the maker, the product and the USB identifiers the system
// gives for the device; empty when it gives none of them.
QString deviceDescription(const SerialDeviceInfo &device);

// Why the port of the row cannot be used, in a language, from the verdict's reason (as
// vx48-cli ports gives it); empty when the device shows no problem.
QString portProblem(const PortReportRow &row, int languageIndex);

// Why the port of the row did not open, naming the port and its device, in a language: the
// problem its device shows, else the system's reason for the failed open (openError).
QString openFailure(const PortReportRow &row, const QString &openError, int languageIndex);

// The port number, the device and the problem, one per line, in a language; with a device that
// shows no problem, the problem is that the radio gave no answer.
QString connectionDetails(const PortReportRow &row, int languageIndex);

} // namespace vx48
