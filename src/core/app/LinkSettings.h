#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx48 {

// Settings of the serial link kept in the settings file ([Radio] CloneIdent, TestModeIdent):
// the 6-character strings the radio expects first in a clone transfer and to enter test mode.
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

} // namespace LinkSettings

} // namespace vx48
