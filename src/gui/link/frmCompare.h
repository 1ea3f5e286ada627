#pragma once

#include "core/compare/ImageDiff.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace vx48 {

class AppState;

// How the radio just read differs from the open image: one line per difference, the open
// image's value first, as the command line's comparison prints them. Only shows; changes nothing.
class frmCompare : public QDialog
{
    Q_OBJECT

public:
    frmCompare(AppState &state, const QList<ImageDifference> &differences, QWidget *parent = nullptr);

    QString summaryText() const;
    QStringList lines() const;

private:
    QLabel *m_summary;
    QPlainTextEdit *m_lines;
};

} // namespace vx48
