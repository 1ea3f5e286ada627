/*
 * Turns a list of image differences into a summary and a read-only text, all of it built in the
 * constructor. The summary gives their number, or says that there are none, in which case the text
 * box is hidden. The accessors read back from the widgets, so they return what the window
 * displays.
 */
#include "gui/link/frmCompare.h"

#include "core/compare/DiffText.h"
#include "core/state/AppState.h"
#include "core/text/TextId.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx48 {

frmCompare::frmCompare(AppState &state, const QList<ImageDifference> &differences, QWidget *parent)
    : QDialog(parent)
    , m_summary(new QLabel(this))
    , m_lines(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmCompare"));
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_lines->setObjectName(QStringLiteral("txtDifferences"));
    setModal(true);
    setWindowTitle(state.text(TextId::CompareWithRadio));

    m_summary->setText(differences.isEmpty() ? state.text(TextId::RadioHoldsOpenData)
                                             : state.text(TextId::RadioDiffersFromOpenData).arg(differences.size()));
    m_summary->setWordWrap(true);
    QStringList lines;
    for (const ImageDifference &difference : differences)
        lines.append(differenceLine(difference, state.LanguageIndex));
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_lines->setPlainText(lines.join(u'\n'));
    m_lines->setAccessibleName(state.text(TextId::ComparisonName));
    m_lines->setAccessibleDescription(m_summary->text());
    // Set before the resize below: a hidden box takes no room in the layout, so the size hint then
    // covers the summary and the button alone.
    m_lines->setVisible(!differences.isEmpty());

    auto *close = new QPushButton(state.text(TextId::Close), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_lines, 1);
    layout->addLayout(buttons);
    resize(differences.isEmpty() ? QSize(360, sizeHint().height()) : QSize(640, 420));
}

QString frmCompare::summaryText() const
{
    return m_summary->text();
}

QStringList frmCompare::lines() const
{
    const QString text = m_lines->toPlainText();
    // Splitting an empty string would give a list with one empty entry, so no differences are
    // answered with an empty list; text with one line break gives two entries.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace vx48
