/*
 * Installs Qt's own catalogs for one language in the application and keeps the translators in
 * m_installed. A new language first takes out the earlier set, then loads one translator per
 * catalog name; the destructor takes them out too. Index 1 loads files such as qtbase_zh_CN;
 * another index leaves nothing installed and counts as success.
 */
#include "gui/widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace vx48 {

namespace {

// The file suffix of Qt's catalogs for each interface language; English has none.
QString localeSuffix(int languageIndex)
{
    return languageIndex == 1 ? QStringLiteral("zh_CN") : QString();
}

} // namespace

QtTranslations::~QtTranslations()
{
    removeAll();
}

const QStringList &QtTranslations::catalogs()
{
    static const QStringList names{QStringLiteral("qtbase"), QStringLiteral("qtserialport")};
    return names;
}

QString QtTranslations::defaultDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslations::removeAll()
{
    // The application does not own installed translators, so they are taken out before clear()
    // destroys them.
    for (const auto &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}

bool QtTranslations::apply(int languageIndex)
{
    removeAll();
    const QString suffix = localeSuffix(languageIndex);
    if (suffix.isEmpty())
        return true;
    bool complete = true;
    for (const QString &catalog : catalogs()) {
        const QString name = catalog + u'_' + suffix;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(name, m_directory)) {
            qWarning("Qt's texts stay English where %s would translate them: it is not in %s", qUtf8Printable(name),
                qUtf8Printable(QDir::toNativeSeparators(m_directory)));
            // A catalog that fails to load changes only the result; the loop goes on to the next.
            complete = false;
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        m_installed.push_back(std::move(translator));
    }
    return complete;
}

} // namespace vx48
