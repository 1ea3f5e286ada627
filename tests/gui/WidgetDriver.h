#pragma once

// Drives windows as a user does: keys go to whichever widget has the focus at that moment, so a
// key that moves the focus sends the next one elsewhere, as on a real keyboard.

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTestEventList>
#include <QWidget>

#include <initializer_list>

namespace vx48::test {

// One key: a typed character, or a key with modifiers.
struct Stroke
{
    Stroke(char typed)
        : character(typed)
    {
    }
    Stroke(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
        : key(key)
        , modifiers(modifiers)
    {
    }

    char character = 0;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

inline QTestEventList keys(std::initializer_list<Stroke> strokes)
{
    QTestEventList list;
    for (const Stroke &stroke : strokes) {
        if (stroke.character)
            list.addKeyClick(stroke.character);
        else
            list.addKeyClick(stroke.key, stroke.modifiers);
    }
    return list;
}

// One key per character; "\r" is Enter, "\b" Backspace, "\x1b" Esc, "\t" Tab.
inline QTestEventList typing(const char *text)
{
    QTestEventList list;
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '\r':
            list.addKeyClick(Qt::Key_Return);
            break;
        case '\b':
            list.addKeyClick(Qt::Key_Backspace);
            break;
        case '\x1b':
            list.addKeyClick(Qt::Key_Escape);
            break;
        case '\t':
            list.addKeyClick(Qt::Key_Tab);
            break;
        default:
            list.addKeyClick(*c);
        }
    }
    return list;
}

// Steps as test tables write them: a step in angle brackets ("<Enter>", "<Down>") is a named key,
// anything else is typed character by character.
inline QTestEventList steps(const QStringList &script)
{
    static const QHash<QString, Qt::Key> named{
        {"<Enter>", Qt::Key_Return},
        {"<Esc>", Qt::Key_Escape},
        {"<Back>", Qt::Key_Backspace},
        {"<Up>", Qt::Key_Up},
        {"<Down>", Qt::Key_Down},
        {"<Left>", Qt::Key_Left},
        {"<Right>", Qt::Key_Right},
        {"<Tab>", Qt::Key_Tab},
        {"<Space>", Qt::Key_Space},
    };
    QTestEventList list;
    for (const QString &step : script) {
        if (const auto key = named.constFind(step); key != named.cend()) {
            list.addKeyClick(*key);
            continue;
        }
        for (QChar c : step)
            list.addKeyClick(c.toLatin1());
    }
    return list;
}

// Sends each key to the widget that has the focus at that moment; false when no widget has it.
[[nodiscard]] inline bool press(const QTestEventList &strokes)
{
    for (QTestEvent *stroke : strokes) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return false;
        stroke->simulate(target);
    }
    return true;
}

[[nodiscard]] inline bool press(Qt::Key key, int times = 1)
{
    QTestEventList list;
    for (int i = 0; i < times; ++i)
        list.addKeyClick(key);
    return press(list);
}

// The window's push button of that object name; null when it has none.
inline QPushButton *button(const QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace vx48::test
