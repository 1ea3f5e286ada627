#include "gui/widgets/AccessKeys.h"

#include "core/text/Mnemonic.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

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
    const QList<QChar> keys = chooseMnemonics(english, taken);
    for (qsizetype k = 0; k < m_captioned.size(); ++k) {
        const QString caption = withMnemonic(m_captioned[k].shown, keys[k]);
        for (QWidget *control : m_captioned[k].controls)
            setCaption(control, caption);
    }
}

} // namespace vx48
