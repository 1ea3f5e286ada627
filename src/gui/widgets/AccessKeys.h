#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace vx48 {

// Gives the captioned controls of one window their Alt+letter access keys. The keys are chosen from
// the English captions, so a field keeps its key in both languages; a Chinese caption without the
// letter carries it as "(&K)". Controls added under one English caption share its key (Alt and the
// letter again moves on to the next of them). When a window has more captions than free letters,
// a caption left without a key of its own shares one of its letters with another field's (Alt and
// the letter again moves between them); never a push button's, which would then only take the
// focus instead of pressing.
class AccessKeys
{
public:
    // A label (whose buddy the key reaches) or a button showing `shown`, keyed by `english`.
    void add(QWidget *control, const QString &english, const QString &shown);
    // Marks every caption; `taken` are keys the window's other captions mark already.
    void apply(const QString &taken) const;

private:
    struct Captioned
    {
        QList<QWidget *> controls;
        QString english;
        QString shown;
    };
    QList<Captioned> m_captioned;
};

} // namespace vx48
