#pragma once

#include <QDialog>

namespace vx48 {

class AppState;

// The About box: the program's name, version, release date and ownership notice in the
// interface language.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(const AppState &state, QWidget *parent = nullptr);

    // The six lines, joined by line breaks.
    static QString aboutText(int languageIndex);
};

} // namespace vx48
