#pragma once

#include "core/image/MemoryImage.h"
#include "core/text/TextId.h"

#include <QStringList>

#include <functional>

class QMainWindow;
class QUndoStack;

namespace vx48 {

class AppState;
class ChannelForm;
class ChannelTable;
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

    // The image as it stands with the channel cells being edited stored into it, in a copy: the
    // one way for a command that only reads the data to see them, whether or not its row of the
    // command table stores the cells first. The image itself is not changed.
    MemoryImage currentImage() const;

    // After the image was replaced: the channel window shows the new image and the undo stack
    // starts afresh.
    void imageReplaced() const;
    // The main window's title from the state.
    void updateTitle() const;
    // Makes the channel window visible, with its menu check.
    void showChannels() const;
    // Says in the status bar what a command just did (text with %1, %2, ... filled from args), for
    // ms; the status bar's panels stay, and a language switch meanwhile tells it again.
    void report(TextId text, const QStringList &args = {}, int ms = StatusMessageMs) const;
    // A warning with the program's name as its title and only an OK button.
    void warn(const QString &text) const;

    static constexpr int StatusMessageMs = 10000;
};

} // namespace vx48
