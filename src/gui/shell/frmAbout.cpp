/*
 * Builds the About box once, in the language the state has at that moment; a later change of
 * language does not reach a box already open. The text comes from a static function that needs no
 * dialog, and the constructor puts it in a label above a single OK button. The layout then fixes
 * the window's size from its contents.
 */
#include "gui/shell/frmAbout.h"

#include "core/state/AppState.h"
#include "core/text/ProductName.h"
#include "core/text/TextId.h"
#include "gui/widgets/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vx48 {

namespace {

const QString Version = QStringLiteral("1.0");
// The leading space adds to the one that ends the caption, so the English line reads "   RELEASED
// 2014-12-17" with two spaces before the date.
const QString Released = QStringLiteral(" 2014-12-17");

} // namespace

QString frmAbout::aboutText(int languageIndex)
{
    // Index 1 gives Chinese; every other value, even one out of range, falls back to English.
    const bool chinese = languageIndex == 1;
    const QStringList lines = chinese ? QStringList{
        QStringLiteral("  ") + ProductName + QStringLiteral(" 用户程序软件"),
        QStringLiteral("   版本 ") + Version,
        QStringLiteral("   发布于 ") + Released,
        QStringLiteral("   版权所有 (C) 2026"),
        QStringLiteral("   VX48 编程软件开发组"),
        QStringLiteral("   保留所有权利。"),
    } : QStringList{
        QStringLiteral("  ") + ProductName + QStringLiteral(" USER PROGRAM SOFTWARE"),
        QStringLiteral("   VERSION ") + Version,
        QStringLiteral("   RELEASED ") + Released,
        QStringLiteral("   Copyright (C) 2026"),
        QStringLiteral("   The VX48 programmer developers"),
        QStringLiteral("   All rights reserved."),
    };
    return lines.join(u'\n');
}

frmAbout::frmAbout(const AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Must come before the spacer below, whose width is measured from windowTitle().
    setWindowTitle(state.text(TextId::About) + u' ' + ProductName);
    auto *text = new QLabel(aboutText(state.LanguageIndex), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *ok = new QPushButton(state.text(TextId::Ok), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Wide enough for the title bar, whatever the lines of the text.
    layout->addSpacerItem(new QSpacerItem(
        DialogParts::titleBarWidth(windowTitle(), font()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // The window keeps the layout's size hint and the user cannot resize it, so the widest of
    // text, button row and title spacer decides its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vx48
