#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx48 {

// Settings of the serial link kept in the settings file: [Radio] CloneIdent and TestModeIdent, the
// 6-character strings the radio expects first in a clone transfer and to enter test mode;
// [Radio] VerifyAfterWrite, whether a write is read back and compared; [Diagnostics] TraceFile,
// the file the serial traffic is appended to.
namespace LinkSettings {

inline constexpr char DefaultCloneIdent[] = "PROG48";
inline constexpr char DefaultTestModeIdent[] = "TEST48";
inline constexpr int IdentLength = 6;

// text as identification bytes; nullopt with the reason in *error unless it is exactly
// 6 ASCII characters.
std::optional<QByteArray> parseIdent(const QString &text, QString *error = nullptr);

// The setting from the settings file, or its default when the file does not set it.
std::optional<QByteArray> cloneIdent(const QString &settingsPath, QString *error = nullptr);
std::optional<QByteArray> testModeIdent(const QString &settingsPath, QString *error = nullptr);

// VerifyAfterWrite: true for "true", "yes", "on" or "1" (any case); false when missing or anything else.
bool verifyAfterWrite(const QString &settingsPath);
// Writes VerifyAfterWrite as "true" or "false"; false when the file cannot be written.
bool setVerifyAfterWrite(const QString &settingsPath, bool verify);

// TraceFile: the path of the serial trace; empty (no trace) when missing or empty.
QString traceFile(const QString &settingsPath);

} // namespace LinkSettings

} // namespace vx48
