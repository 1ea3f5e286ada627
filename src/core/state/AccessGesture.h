#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace vx48 {

// A mouse press with one button and an exact set of modifier keys, such as "Ctrl+Shift+Right":
// the hidden ways into the service tools. The settings file names them in its [Access] group.
struct AccessGesture
{
    Qt::MouseButton button = Qt::RightButton;
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::ShiftModifier;

    // Ctrl, Shift, Alt and Meta with one of Left, Right or Middle, joined by "+" in any order
    // and any letter case; nothing unless the text names exactly one button.
    static std::optional<AccessGesture> parse(const QString &text);
    QString toString() const;

    bool matches(Qt::MouseButton pressed, Qt::KeyboardModifiers held) const;

    friend bool operator==(const AccessGesture &, const AccessGesture &) = default;
};

namespace AccessGestures {

inline constexpr char MemoryMapKey[] = "MemoryMap";
inline constexpr char DefaultMemoryMap[] = "Ctrl+Shift+Right";
inline constexpr char TestModeKey[] = "TestMode";
inline constexpr char DefaultTestMode[] = "Ctrl+Shift+Left";

// The gesture named by the setting key of [Access] in the settings file; fallback when the
// file does not name it or names no valid gesture.
AccessGesture fromSettings(const QString &settingsPath, const QString &key, const char *fallback);

} // namespace AccessGestures

} // namespace vx48
