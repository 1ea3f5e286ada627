#pragma once

#include "core/text/Mnemonic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMultiMap>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <iterator>

namespace vx48::test {

// Checks that every shown label with a buddy, check box and button of `window` marks an access key,
// that no key is marked twice unless `mayShare` allows the fields, and that Alt and the key, pressed
// once per enabled field from `resting`, reaches each enabled field that takes the focus. Fails the running test
// function otherwise.
inline void checkAccessKeys(
    QWidget &window, QWidget *resting,
    const std::function<bool(const QList<QWidget *> &)> &mayShare = [](const QList<QWidget *> &) { return false; })
{
    QMultiMap<QChar, QWidget *> fieldsByKey;
    QStringList unkeyed;
    const auto note = [&](const QString &caption, QWidget *field) {
        const QChar key = mnemonicOf(caption);
        if (key.isNull())
            unkeyed.append(field->objectName() + QStringLiteral(" \"") + caption + u'"');
        else
            fieldsByKey.insert(key, field);
    };
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() && label->isVisible())
            note(label->text(), label->buddy());
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            note(button->text(), button);
    }
    QVERIFY2(unkeyed.isEmpty(), qPrintable(QStringLiteral("no access key: ") + unkeyed.join(u',')));
    for (const QChar key : fieldsByKey.uniqueKeys()) {
        const QList<QWidget *> fields = fieldsByKey.values(key);
        QVERIFY2(fields.size() == 1 || mayShare(fields), qPrintable(QStringLiteral("key %1 marked twice").arg(key)));
        // Push buttons act on their key; the fields that take the focus are followed here.
        if (qobject_cast<QAbstractButton *>(fields[0]) && !qobject_cast<QCheckBox *>(fields[0]))
            continue;
        // A field that is off (disabled until another choice turns it on) takes no focus.
        QList<QWidget *> enabled;
        std::copy_if(fields.cbegin(), fields.cend(), std::back_inserter(enabled),
            [](const QWidget *field) { return field->isEnabled(); });
        if (enabled.isEmpty())
            continue;
        resting->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> reached;
        for (qsizetype press = 0; press < enabled.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::AltModifier);
            reached.append(QApplication::focusWidget());
        }
        QVERIFY2(QSet<QWidget *>(reached.cbegin(), reached.cend()) == QSet<QWidget *>(enabled.cbegin(), enabled.cend()),
            qPrintable(
                QStringLiteral("Alt+%1 reaches %2, not %3")
                    .arg(key)
                    .arg(reached.value(0) ? reached.value(0)->objectName() : QString(), enabled[0]->objectName())));
    }
}

} // namespace vx48::test
