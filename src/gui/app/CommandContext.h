#pragma once

#include <functional>

class QString;

class QMainWindow;
class QUndoStack;

namespace vx48 {

class AppState;
class ChannelForm;
class ChannelTable;
class MemoryImage;
class Prompter;
class RegKeys;

// What a command of the main window works with. The main window owns all of it; the commands
// of each subsystem live in their own files and receive this.
struct CommandContext
{
    MemoryImage &image;
    AppState &state;
    RegKeys &regKeys;
    Prompter &prompter;
    ChannelTable &cells;
    QUndoStack &undoStack;
    ChannelForm &channels;
    QMainWindow &window;
    std::function<void()> showChannelWindow;

    // After the image was replaced: the channel window shows the new image and the undo stack
    // starts afresh.
    void imageReplaced() const;
    // The main window's title from the state.
    void updateTitle() const;
    // Makes the channel window visible, with its menu check.
    void showChannels() const;
    // Says in the status bar what a command just did, for StatusMessageMs; the status bar's
    // panels stay.
    void report(const QString &text) const;

    static constexpr int StatusMessageMs = 10000;
};

} // namespace vx48
