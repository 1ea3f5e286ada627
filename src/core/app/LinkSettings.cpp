/*
 * Provides the identification strings for the serial link, from the settings file or from built-in
 * defaults. Both public getters go through identSetting(), and parseIdent() checks the text
 * wherever it came from.
 */
#include "app/LinkSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace vx48::LinkSettings {

namespace {

std::optional<QByteArray> identSetting(const QString &settingsPath, const QString &key, const char *fallback,
                                       QString *error)
{
    // The default holds when the file or the key is missing. A key that is present but malformed
    // is an error and does not fall back to it.
    QString text = QString::fromLatin1(fallback);
    if (QFileInfo(settingsPath).isFile()) {
        const QSettings settings(settingsPath, QSettings::IniFormat);
        const QVariant value = settings.value(QStringLiteral("Radio/") + key);
        if (value.isValid())
            text = value.toString();
    }
    QString why;
    auto ident = parseIdent(text, &why);
    if (!ident && error)
        *error = QStringLiteral("The setting %1 in %2: %3").arg(key, settingsPath, why);
    return ident;
}

} // namespace

std::optional<QByteArray> parseIdent(const QString &text, QString *error)
{
    // With ASCII ensured, toLatin1() gives exactly one byte per character, so the result has
    // IdentLength bytes. "PROG4" is refused for having five.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (text.size() != IdentLength || !ascii) {
        if (error)
            *error = QStringLiteral("\"%1\" is not exactly %2 ASCII characters").arg(text).arg(IdentLength);
        return std::nullopt;
    }
    return text.toLatin1();
}

std::optional<QByteArray> cloneIdent(const QString &settingsPath, QString *error)
{
    return identSetting(settingsPath, QStringLiteral("CloneIdent"), DefaultCloneIdent, error);
}

std::optional<QByteArray> testModeIdent(const QString &settingsPath, QString *error)
{
    return identSetting(settingsPath, QStringLiteral("TestModeIdent"), DefaultTestModeIdent, error);
}

} // namespace vx48::LinkSettings
