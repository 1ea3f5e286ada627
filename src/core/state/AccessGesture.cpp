/*
 * Turns text such as "Ctrl+Shift+Right" into a mouse button with modifier keys and back, and tests
 * mouse presses against the result. Parsing and printing share the two name tables, so a word
 * added there works in both directions. fromSettings reads the text from the settings file and
 * parses the fallback instead when the file, the key or a valid gesture is missing.
 */
#include "core/state/AccessGesture.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <array>

namespace vx48 {

namespace {

struct Name
{
    const char *text;
    int value;
};

constexpr std::array ModifierNames{
    Name{"Ctrl", Qt::ControlModifier},
    Name{"Shift", Qt::ShiftModifier},
    Name{"Alt", Qt::AltModifier},
    Name{"Meta", Qt::MetaModifier},
};

constexpr std::array ButtonNames{
    Name{"Left", Qt::LeftButton},
    Name{"Right", Qt::RightButton},
    Name{"Middle", Qt::MiddleButton},
};

// Keys of the numeric keypad carry their own modifier; it says nothing about the keys held.
constexpr Qt::KeyboardModifiers HeldKeys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

template <std::size_t N> std::optional<int> valueOf(const std::array<Name, N> &names, const QString &word)
{
    for (const Name &name : names) {
        if (word.compare(QLatin1StringView(name.text), Qt::CaseInsensitive) == 0)
            return name.value;
    }
    return std::nullopt;
}

} // namespace

std::optional<AccessGesture> AccessGesture::parse(const QString &text)
{
    AccessGesture gesture;
    // Clears the struct's default Ctrl+Shift; otherwise "Right" alone would parse as
    // Ctrl+Shift+Right.
    gesture.modifiers = {};
    int buttons = 0;
    for (const QString &part : text.split(u'+')) {
        const QString word = part.trimmed();
        if (const auto modifier = valueOf(ModifierNames, word)) {
            gesture.modifiers |= Qt::KeyboardModifier(*modifier);
        } else if (const auto button = valueOf(ButtonNames, word)) {
            gesture.button = Qt::MouseButton(*button);
            ++buttons;
        } else {
            // One unknown word rejects the whole text, and so does an empty one, as in "Ctrl+" or
            // the empty text of a missing setting.
            return std::nullopt;
        }
    }
    // A repeated modifier merges with the first, but "Left+Left" counts two buttons and fails.
    if (buttons != 1)
        return std::nullopt;
    return gesture;
}

QString AccessGesture::toString() const
{
    QStringList words;
    // Words come out in table order, so "right+shift+ctrl" is printed as "Ctrl+Shift+Right".
    for (const Name &name : ModifierNames) {
        if (modifiers.testFlag(Qt::KeyboardModifier(name.value)))
            words.append(QLatin1StringView(name.text));
    }
    for (const Name &name : ButtonNames) {
        if (int(button) == name.value)
            words.append(QLatin1StringView(name.text));
    }
    return words.join(u'+');
}

bool AccessGesture::matches(Qt::MouseButton pressed, Qt::KeyboardModifiers held) const
{
    return pressed == button && (held & HeldKeys) == modifiers;
}

AccessGesture AccessGestures::fromSettings(const QString &settingsPath, const QString &key, const char *fallback)
{
    if (QFileInfo(settingsPath).isFile()) {
        const QSettings settings(settingsPath, QSettings::IniFormat);
        if (const auto gesture = AccessGesture::parse(settings.value(QStringLiteral("Access/") + key).toString()))
            return *gesture;
    }
    // The result is dereferenced unchecked, so fallback must itself be a valid gesture.
    return *AccessGesture::parse(QString::fromLatin1(fallback));
}

} // namespace vx48
