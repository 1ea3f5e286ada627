/*
 * Stores the list in the values File1 to File8 of a subkey of the settings key. add and remove
 * read the stored list, edit it and write it back; no copy is kept between calls.
 */
#include "core/state/RecentFiles.h"

#include "core/state/RegKeys.h"

#include <QDir>
#include <QFileInfo>

namespace vx48 {

namespace {

const QString RecentKeyPath = SettingsKeyPath + QStringLiteral("\\Recent Files");

QString slotName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QString normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList RecentFiles::paths() const
{
    QStringList names;
    for (int i = 0; i < Capacity; ++i)
        names.append(slotName(i));
    QStringList paths;
    for (const QString &path : m_regKeys.GetKeyValues(RegKeys::Root::LocalMachine, RecentKeyPath, names)) {
        // RegKeys also returns empty text for a value longer than 1023 bytes, so such a path is
        // left out.
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

bool RecentFiles::add(const QString &path)
{
    const QString entry = normalised(path);
    QStringList list = paths();
    list.removeAll(entry);
    list.prepend(entry);
    return store(list.mid(0, Capacity));
}

bool RecentFiles::remove(const QString &path)
{
    QStringList list = paths();
    // The text is also tried as given, since a stored entry need not be in normalised form.
    if (list.removeAll(path) + list.removeAll(normalised(path)) == 0)
        return true;
    return store(list);
}

bool RecentFiles::clear()
{
    return store({});
}

QString RecentFiles::displayPath(const QString &path)
{
    const QString home = QDir::homePath();
    // The added '/' keeps "/home/user2/a.dat" from matching the home folder "/home/user".
    if (home != QLatin1String("/") && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

bool RecentFiles::store(const QStringList &paths)
{
    QList<std::pair<QString, QString>> values;
    // Slots past the end of the list get empty text, which erases older entries; clear relies on
    // this.
    for (int i = 0; i < Capacity; ++i)
        values.append({slotName(i), paths.value(i)});
    return m_regKeys.SetKeyValues(RegKeys::Root::LocalMachine, RecentKeyPath, values);
}

} // namespace vx48
