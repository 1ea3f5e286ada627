#include "core/state/RegKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vx48 {

namespace {

// The registry's read buffer holds 1024 bytes; a longer value fails to read.
constexpr int MaxValueBytes = 1023;

QString rootName(RegKeys::Root root)
{
    switch (root) {
    case RegKeys::Root::LocalMachine:
        break;
    }
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString matchingName(const QStringList &existing, const QString &name)
{
    for (const QString &candidate : existing) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

// Enters the groups of the key path, matching existing names case-insensitively.
// With create false, returns false as soon as a key is missing.
bool enterKey(QSettings &settings, RegKeys::Root root, const QString &keyPath, bool create)
{
    QStringList names{rootName(root)};
    names += keyPath.split(u'\\');
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            return false;
        const QString existing = matchingName(settings.childGroups(), name);
        if (existing.isEmpty() && !create)
            return false;
        settings.beginGroup(existing.isEmpty() ? name : existing);
    }
    return true;
}

// The text of the value key in the settings' current group; empty when it is missing, is not a
// string, or is too long for the registry's read buffer.
QString valueText(const QSettings &settings, const QString &key)
{
    if (key.isEmpty())
        return {};
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return {};
    QString text = value.toString();
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    if (text.toLocal8Bit().size() > MaxValueBytes)
        return {};
    return text;
}

} // namespace

RegKeys::RegKeys(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString RegKeys::defaultFilePath()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say:
    // the settings must not depend on the working directory.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vx48/vx48.ini");
}

QString RegKeys::GetKeyValue(Root root, const QString &keyPath, const QString &valueName) const
{
    return GetKeyValues(root, keyPath, {valueName}).constFirst();
}

QStringList RegKeys::GetKeyValues(Root root, const QString &keyPath, const QStringList &valueNames) const
{
    QStringList texts(valueNames.size());
    if (!QFileInfo(m_filePath).isFile())
        return texts;
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !enterKey(settings, root, keyPath, false))
        return texts;
    const QStringList keys = settings.childKeys();
    for (qsizetype i = 0; i < valueNames.size(); ++i)
        texts[i] = valueText(settings, matchingName(keys, valueNames[i]));
    return texts;
}

bool RegKeys::SetKeyValue(Root root, const QString &keyPath, const QString &valueName, const QString &text)
{
    return SetKeyValues(root, keyPath, {{valueName, text}});
}

bool RegKeys::SetKeyValues(Root root, const QString &keyPath, const QList<std::pair<QString, QString>> &values)
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !enterKey(settings, root, keyPath, true))
        return false;
    for (const auto &[valueName, text] : values) {
        // One value per name: a value differing only in case is the same value.
        const QString existing = matchingName(settings.childKeys(), valueName);
        if (!existing.isEmpty() && existing != valueName)
            settings.remove(existing);
        settings.setValue(valueName, text);
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace vx48
