#pragma once

#include "image/MemoryImage.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vx48 {

// The radio's function settings: the two frequency-mode records (VFO-A, VFO-B) and the general
// settings row, as the values of the settings window. Every list field holds the position of its
// choice in the list that items() gives.
namespace FunctionSettings {

enum class List {
    BatterySave, // Off, On
    TimeOutTimer, // Off, 1m .. 7m
    ScanMode, // Carrier Operation, Time Operation
    Beep, // Off, On
    VoiceAnnounce, // Off, On
    AutoPowerOff, // Off, 1H .. 15H
    DisplayMode, // Channel-No., Channel-No.+Freq, Channel-No.+Name, Freq
    VoxGain, // 1 .. 8
    VoxDelay, // 0.5 s .. 5.0 s
    ChannelDisplay, // Alias, Frequency
    PowerOnDisplay, // Off, Dis. Information, Batt Voltage
    Power, // Low, Mid, High
    Bandwidth, // Wide, Narrow
    Step, // 2.5K, 5K, 6.25K, 10K, 12.5K, 25K, 37.5K, 50K
    Squelch, // 0 .. 9
};

// The entries of a list in the language languageIndex (0 English, 1 Chinese).
QStringList items(List list, int languageIndex);

struct Vfo
{
    QString frequency; // "0.00000" form; empty stores "no frequency"
    int step = 0; // List::Step
    int power = 0; // List::Power
    int receiveTone = 0; // position in the tone list
    int transmitTone = 0; // position in the tone list
    int bandwidth = 0; // List::Bandwidth
    int squelch = 0; // List::Squelch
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
