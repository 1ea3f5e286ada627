#pragma once

#include "core/text/ProductName.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vx48 {

// A small registry-like settings store over an INI file: keys form a path of names separated
// by '\', each key holds named string values. Key and value names match case-insensitively,
// as registry names do.
class RegKeys
{
public:
    enum class Root { LocalMachine };

    explicit RegKeys(QString filePath);

    // $XDG_CONFIG_HOME/vx48/vx48.ini, or ~/.config/vx48/vx48.ini when the variable is unset,
    // empty or not an absolute path.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    // The value's text up to its first NUL; empty when the key or value is missing, the value
    // is not a string, or the file cannot be read.
    QString GetKeyValue(Root root, const QString &keyPath, const QString &valueName) const;

    // Writes the value, creating the key and its parents. False when the file cannot be written.
    bool SetKeyValue(Root root, const QString &keyPath, const QString &valueName, const QString &text);

    // The same for several values of one key, reading or writing the file once.
    QStringList GetKeyValues(Root root, const QString &keyPath, const QStringList &valueNames) const;
    bool SetKeyValues(Root root, const QString &keyPath, const QList<std::pair<QString, QString>> &values);

private:
    QString m_filePath;
};

// The key that keeps the chosen band and the interface language between runs.
inline const QString SettingsKeyPath = QStringLiteral("SoftWare\\ \\") + ProductName;

} // namespace vx48
