/*
 * Collects captions first and assigns keys to all of them together, since each choice depends on
 * the letters the others hold. Applying runs in passes: a first choice, then push buttons left
 * without a key, then the remaining fields, and last the marked captions are written to the
 * controls. It starts from the stored captions, so it can be repeated.
 */
#include "gui/widgets/AccessKeys.h"

#include "core/text/Mnemonic.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace vx48 {

namespace {

void setCaption(QWidget *control, const QString &caption)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(caption);
}

} // namespace

// For a repeated English caption the first shown text stays in force, and the group's first
// control decides whether it counts as a push button.
void AccessKeys::add(QWidget *control, const QString &english, const QString &shown)
{
    for (Captioned &captioned : m_captioned) {
        if (captioned.english == english) {
            captioned.controls.append(control);
            return;
        }
    }
    m_captioned.append({{control}, english, shown});
}

void AccessKeys::apply(const QString &taken) const
{
    QStringList english;
    for (const Captioned &captioned : m_captioned)
        english.append(captioned.english);
    QList<QChar> keys = chooseMnemonics(english, taken);
    const auto isButton = [this](qsizetype k) { return qobject_cast<QPushButton *>(m_captioned[k].controls.front()); };
    // A push button acts on its key only while no other field shares it: a button left without a key
    // takes one of its letters from the field that holds it.
    QString buttonKeys;
    for (qsizetype k = 0; k < m_captioned.size(); ++k) {
        if (isButton(k) && !keys[k].isNull())
            buttonKeys += keys[k];
    }
    for (qsizetype k = 0; k < m_captioned.size(); ++k) {
        if (!isButton(k) || !keys[k].isNull())
            continue;
        const QChar key = sharedMnemonic(english[k], taken + buttonKeys);
        // The former holder loses the key: if a button takes C from a field, the field's entry
        // becomes null and the next loop finds it another letter.
        std::replace(keys.begin(), keys.end(), key, QChar());
        keys[k] = key;
        buttonKeys += key;
    }
    // Runs once buttonKeys is complete, so that no field is given a button's letter.
    for (qsizetype k = 0; k < m_captioned.size(); ++k) {
        if (keys[k].isNull())
            keys[k] = sharedMnemonic(english[k], taken + buttonKeys);
    }
    for (qsizetype k = 0; k < m_captioned.size(); ++k) {
        const QString caption = withMnemonic(m_captioned[k].shown, keys[k]);
        for (QWidget *control : m_captioned[k].controls)
            setCaption(control, caption);
    }
}

} // namespace vx48
