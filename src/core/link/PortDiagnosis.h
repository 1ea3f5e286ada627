#pragma once

#include "link/PortReport.h"

#include <QString>

namespace vx48 {

// What the program can tell about port number 1..20 while a transfer on it waits for the radio:
// the device the number stands for (settings file first, then the system's serial ports), what
// the system lists for it, and the verdict on it.
PortReportRow diagnosePort(const QString &settingsPath, int number);

// "FTDI / FT232R USB UART 0403:6001": the maker, the product and the USB identifiers the system
// gives for the device; empty when it gives none of them.
QString deviceDescription(const SerialDeviceInfo &device);

// Why the port of the row cannot be used, in a language, from the verdict's reason (as
// vx48-cli ports gives it); empty when the device shows no problem.
QString portProblem(const PortReportRow &row, int languageIndex);

// The port number, the device and the problem, one per line, in a language; with a device that
// shows no problem, the problem is that the radio gave no answer.
QString connectionDetails(const PortReportRow &row, int languageIndex);

} // namespace vx48
