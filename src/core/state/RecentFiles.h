#pragma once

#include <QString>
#include <QStringList>

namespace vx48 {

class RegKeys;

// The data files opened or saved last, most recent first, kept in the settings file so that
// every run of the program (and every window) sees the same list.
class RecentFiles
{
public:
    static constexpr int Capacity = 8;

    explicit RecentFiles(RegKeys &regKeys)
        : m_regKeys(regKeys)
    {
    }

    // The stored paths, most recent first: at most Capacity, no empty or repeated entries.
    QStringList paths() const;

    // Puts the file first (as an absolute, clean path), dropping its older entry and the oldest
    // beyond Capacity. False when the settings file cannot be written.
    bool add(const QString &path);
    bool remove(const QString &path);
    bool clear();

    // "~/radios/a.dat" for a file under the home folder, the path itself otherwise.
    static QString displayPath(const QString &path);

private:
    bool store(const QStringList &paths);

    RegKeys &m_regKeys;
};

} // namespace vx48
