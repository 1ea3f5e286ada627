#pragma once

#include "core/image/MemoryImage.h"

#include <QString>

#include <array>
#include <optional>

namespace vx48 {

// The radio's function settings: the two frequency-mode records (VFO-A, VFO-B) and the general
// settings row, as the values of the settings window. Every list field holds the position of its
// choice in its list. Where each field lives, its list and its caption are described once, in
// the tables of SettingFields.h.
namespace FunctionSettings {

struct Vfo
{
    QString frequency; // "0.00000" form; empty stores "no frequency"
    int step = 0;
    int power = 0;
    int receiveTone = 0; // position in the tone list
    int transmitTone = 0; // position in the tone list
    int bandwidth = 0;
    int squelch = 0;
    friend bool operator==(const Vfo &, const Vfo &) = default;
};

struct Settings
{
    int batterySave = 0;
    int timeOutTimer = 0;
    int scanMode = 0;
    int beep = 0;
    int voiceAnnounce = 0;
    int autoPowerOff = 0;
    int displayMode = 0;
    int voxGain = 0;
    int voxDelay = 0;
    int channelDisplay = 0;
    bool voxInhibitOnReceive = false;
    // No value while the stored bits name no choice; storing then leaves them as they are.
    std::optional<int> powerOnDisplay;
    bool passwordOn = false;
    QString message; // up to 5 characters
    QString password; // empty or digits
    std::array<Vfo, 2> vfo; // A, B
    friend bool operator==(const Settings &, const Settings &) = default;
};

// The settings as stored in image.
Settings LoadSetData(const MemoryImage &image);
// Stores every field, in the order the bytes they share need (see the .cpp).
void SaveSetData(MemoryImage &image, const Settings &settings);
// The power-on message and password alone, as leaving their fields stores them.
void saveMessage(MemoryImage &image, const QString &message);
void savePassword(MemoryImage &image, const QString &password);

// The unit (10 Hz) of the frequencies stored with the step at position step: 625 or 250.
int stepUnit(int step);

// What a frequency field shows when it is left: empty or below 100 MHz gives 100.00000, above
// 550 MHz 550.00000, anything between is put on the grid of the step's unit, so that what the
// field shows is exactly what is stored.
QString settledFrequency(const QString &text, int step);

// A password of one to three digits is completed with zeros on the right.
QString paddedPassword(const QString &text);

} // namespace FunctionSettings

} // namespace vx48
