#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

namespace vx48 {

// Qt's own texts in the interface language: the standard buttons of message boxes (OK, Cancel,
// Yes, No, Retry, Show Details...), the file dialogs, the context menus of text fields, the
// serial port's error descriptions. The program's own texts come from its text table and do not
// depend on these.
//
// Qt ships them as .qm files in its translations folder (on Debian the package
// qt6-translations-l10n). main() applies the stored language at start-up; a language switch calls
// apply() again with the new one.
class QtTranslations
{
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Replaces the Qt translations installed before by those of languageIndex (0 English,
    // 1 Chinese) and lets every window retranslate. English, Qt's own language, needs none. False
    // when a file is missing or unreadable: the texts it holds stay English, a warning names it.
    bool apply(int languageIndex);

    // The folder the files are read from (Qt's translations folder unless set otherwise).
    QString directory() const { return m_directory; }
    void setDirectory(const QString &directory) { m_directory = directory; }

    // The catalogs loaded for a language: one per Qt module the program uses.
    static const QStringList &catalogs();

private:
    void removeAll();

    QString m_directory = defaultDirectory();
    std::vector<std::unique_ptr<QTranslator>> m_installed;

    static QString defaultDirectory();
};

} // namespace vx48
