/*
 * Reads the link's settings from an INI file and writes one of them back. The identification
 * strings take the file's text or a built-in default and then go through the same check, while the
 * other settings are read as trimmed text in which a missing file and a missing value look alike.
 * Nothing is cached: each call opens the file anew, so a change shows at the next read.
 */
#include "core/serial/LinkSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace vx48::LinkSettings {

namespace {

std::optional<QByteArray> identSetting(
    const QString &settingsPath, const QString &key, const char *fallback, QString *error)
{
    QString text = QString::fromLatin1(fallback);
    if (QFileInfo(settingsPath).isFile()) {
        const QSettings settings(settingsPath, QSettings::IniFormat);
        const QVariant value = settings.value(QStringLiteral("Radio/") + key);
        // Only a missing key keeps the default; a key that is present but malformed ends in an
        // error, not in a silent fallback.
        if (value.isValid())
            text = value.toString();
    }
    QString why;
    auto ident = parseIdent(text, &why);
    if (!ident && error)
        *error = QStringLiteral("The setting %1 in %2: %3").arg(key, settingsPath, why);
    return ident;
}

// The text of a setting; empty when the file or the value is missing or the value is not text.
QString textSetting(const QString &settingsPath, const QString &key)
{
    if (!QFileInfo(settingsPath).isFile())
        return {};
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // An unquoted comma makes a list of the text's parts.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',').trimmed();
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

const QString VerifyKey = QStringLiteral("Radio/VerifyAfterWrite");
const QString TraceKey = QStringLiteral("Diagnostics/TraceFile");

} // namespace

std::optional<QByteArray> parseIdent(const QString &text, QString *error)
{
    // Checked before the conversion, since toLatin1 would turn é into one byte above 7F and let it
    // pass. Nothing is trimmed here, so a space counts as one of the 6 characters.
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

bool verifyAfterWrite(const QString &settingsPath)
{
    const QString text = textSetting(settingsPath, VerifyKey).toLower();
    return text == u"true" || text == u"yes" || text == u"on" || text == u"1";
}

bool setVerifyAfterWrite(const QString &settingsPath, bool verify)
{
    // QSettings needs a folder to write into; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(settingsPath).absolutePath()))
        return false;
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(VerifyKey, verify ? QStringLiteral("true") : QStringLiteral("false"));
    // setValue only changes the copy in memory; sync writes the file, so status can then tell
    // whether that worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString traceFile(const QString &settingsPath)
{
    return textSetting(settingsPath, TraceKey);
}

} // namespace vx48::LinkSettings
