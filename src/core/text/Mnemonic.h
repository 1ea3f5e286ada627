#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace vx48 {

// A caption as a title shows it: without the access key marker. "Print Pre&view" gives
// "Print Preview", "打印预览(&V)" gives "打印预览" (a marker in brackets of its own goes with its
// brackets), and "&&" gives a plain "&".
QString withoutMnemonic(const QString &caption);

// The access key a caption marks ("Save &As" gives 'A', "确定(&O)" gives 'O'), upper case; a null
// QChar when it marks none.
QChar mnemonicOf(const QString &caption);

// Access keys for the captions of one window, one per caption and none used twice, none of them in
// `taken` (the keys the window's other captions already mark). Each caption gets one of its own
// letters or digits (A-Z, 0-9): first a letter that starts a word and appears in no other caption,
// then any that starts a word, then any. When all of a caption's letters are held, an earlier
// caption gives its key up for another of its own when it can. A caption that still has no free
// letter gets a null QChar.
QList<QChar> chooseMnemonics(const QStringList &captions, const QString &taken = {});

// A key for a caption that chooseMnemonics left without one, to share with the captions that mark it
// already (Alt and the key then moves from one to the next): the first of its letters or digits
// that starts a word and is not in `reserved`, else the first of the others not in reserved, else
// the first letter A-Z not in reserved (withMnemonic adds it as "(&K)"); a null QChar when every
// letter is reserved.
QChar sharedMnemonic(const QString &caption, const QString &reserved);

// The caption (a caption as labels take it, "&&" for an ampersand) with `key` marked: before the first place the key
// starts a word, else before its first appearance, else added as "(&K)" after the caption, as Chinese captions carry
// their key. A null key or a caption that already marks a key gives the caption unchanged.
QString withMnemonic(const QString &caption, QChar key);

} // namespace vx48
