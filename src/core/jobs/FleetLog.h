#pragma once

#include "core/jobs/FleetWrite.h"

#include <QString>

namespace vx48 {

// The log of writes to several radios: a CSV file that grows by one row per radio, so that the
// runs of a day (or a year) stay in one file.
//
//   date,radio,result,retries,verify
//   2026-03-14 09:26:53,1,written,0,passed
//
// result is FleetWrite::resultWord(); verify is "off" when no verify was asked, else "passed",
// "failed", "not-run" when the write itself did not get that far, or "cancelled" when the run was
// stopped while a written radio was read back.
namespace FleetLog {

inline constexpr char Header[] = "date,radio,result,retries,verify";

QString row(const FleetWrite::Radio &radio);
QString verifyWord(const FleetWrite::Radio &radio);

// Appends the radio's row, and the header first when the file is new or empty. Never waits on a
// FIFO and writes only into a regular file (OutputPath::openForAppend). False with the reason in
// *error.
bool append(const QString &path, const FleetWrite::Radio &radio, QString *error = nullptr);

} // namespace FleetLog

} // namespace vx48
