#pragma once

#include "core/image/BandByte.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"
#include "core/text/TextTable.h"

#include <QString>
#include <QStringList>

namespace vx48 {

class RegKeys;

inline constexpr quint8 DefaultBandCode = 4;
// The ports a user chooses from: COM1..COM20.
inline constexpr int PortCount = 20;

// The state of one run of the program, shared by every window, session and command.
class AppState
{
public:
    quint8 LanguageIndex = 0; // 0 English, 1 Chinese
    quint8 BandCode = DefaultBandCode;
    quint8 PortNumber = 1;
    QString FileName = QStringLiteral("Untitled.dat");
    MemoryImage SavedImage;
    quint8 ChannelCount = 128;
    qint16 FreqCheckHigh = 550;
    qint16 FreqCheckLow = 100;
    qint16 FreqHigh = 550;
    qint16 FreqLow = 100;
    QStringList BandCaptions; // index 1..13; index 0 unused
    quint8 CloneDirection = 0;

    // A text in the current language.
    QString text(TextId id) const { return TextTable::builtIn().text(id, LanguageIndex); }

    FrequencyLimits limits() const
    {
        return {FrequencyValue::fromMHz(FreqCheckLow), FrequencyValue::fromMHz(FreqCheckHigh),
            FrequencyValue::fromMHz(FreqLow), FrequencyValue::fromMHz(FreqHigh)};
    }

    void InitLimits();
    // The main window's title. Removes a trailing '\' from FileName first.
    QString GetCaption();
    void SaveSnapshot(const MemoryImage &image);
    bool IsModified(const MemoryImage &image) const;

    // BandCode from "Model", LanguageIndex from "Language" and PortNumber from "Port" of the
    // settings key. A port number outside 1..20 starts at port 1; a remembered port whose device
    // is missing now is still the choice.
    void readSettings(const RegKeys &regKeys);
    // "Model" from the band byte of the image, "language" and "Port"; a failed write is ignored.
    void writeSettings(RegKeys &regKeys, const MemoryImage &image) const;
    // "Port" alone, as soon as the user chooses a port.
    void writePortSetting(RegKeys &regKeys) const;
};

} // namespace vx48
