#pragma once

#include "image/MemoryImage.h"

#include <array>
#include <type_traits>

namespace vx48 {

// A view of the 14 bytes of one channel in the image.
//
//  byte  bits  field
//  0..2        receive frequency (frequency codec); byte 0 = 0xFF: the channel is empty
//  2     6     bandwidth: 1 Wide, 0 Narrow
//  2     7     VOX: 1 Off, 0 On
//  3..5        transmit frequency as an offset with direction (frequency codec)
//  6           receive tone byte        7  transmit tone byte
//  8     0-1   power: 0 Low, 1 Mid, 2 High (3 reads as High)
//  8     3     scan add: 1 Yes, 0 No
//  8     4     busy channel lockout: 1 Off, 0 On
//  8     6-7   option signalling: 1 Compand, 2 Scramble, 3 Off (0 reads as Off)
//  9     0-2   tone pair code      9  3  carried     9  4  cleared on store
//  9     5-7   step code
//  10..13      name: five 6-bit codes packed big-endian; byte 10 = 0xFF: no name
template<typename Image>
class BasicChannelRecord
{
public:
    static constexpr int ByteCount = RecordSize;
    static constexpr int BandwidthByte = 2, BandwidthMask = 0x40;
    static constexpr int VoxByte = 2, VoxMask = 0x80;
    static constexpr int ReceiveToneByte = 6, TransmitToneByte = 7;
    static constexpr int FlagsByte = 8;
    static constexpr int PowerMask = 0x03, ScanAddMask = 0x08, BclMask = 0x10, OptionMask = 0xC0;
    static constexpr int OptionShift = 6;
    static constexpr int CodeByte = 9;
    static constexpr int TonePairMask = 0x07, StepCodeShift = 5;
    static constexpr int NameByte = 10;

    enum class Power { Low = 0, Mid = 1, High = 2 };
    enum class Option { Compand = 1, Scramble = 2, Off = 3 };

    // channel is 1..128.
    BasicChannelRecord(Image &image, int channel)
        : m_image(image), m_address(RecordAddress(channel - 1)) {}

    int address() const { return m_address; }
    quint8 byte(int k) const { return m_image.byte(m_address + k); }

    bool isEmpty() const { return byte(0) == MemoryImage::Erased; }
    bool bandwidthWide() const { return byte(BandwidthByte) & BandwidthMask; }
    bool voxOn() const { return !(byte(VoxByte) & VoxMask); }
    Power power() const { return (byte(FlagsByte) & PowerMask) >= 2 ? Power::High : Power(byte(FlagsByte) & PowerMask); }
    bool scanAdd() const { return byte(FlagsByte) & ScanAddMask; }
    bool bclOn() const { return !(byte(FlagsByte) & BclMask); }
    Option option() const
    {
        const int value = (byte(FlagsByte) & OptionMask) >> OptionShift;
        return value == 0 ? Option::Off : Option(value);
    }
    quint8 receiveToneByte() const { return byte(ReceiveToneByte); }
    quint8 transmitToneByte() const { return byte(TransmitToneByte); }
    quint8 codeByte() const { return byte(CodeByte); }
    quint8 tonePairCode() const { return byte(CodeByte) & TonePairMask; }
    int stepCode() const { return byte(CodeByte) >> StepCodeShift; }
    bool hasName() const { return byte(NameByte) != MemoryImage::Erased; }
    std::array<quint8, 5> nameCodes() const
    {
        const quint8 b10 = byte(10), b11 = byte(11), b12 = byte(12), b13 = byte(13);
        return {quint8(b10 >> 2), quint8(((b10 << 4) & 0x3F) | (b11 >> 4)),
                quint8(((b11 << 2) & 0x3F) | (b12 >> 6)), quint8(b12 & 0x3F), quint8(b13 >> 2)};
    }

    void setByte(int k, quint8 value) requires(!std::is_const_v<Image>) { m_image.setByte(m_address + k, value); }
    void setBits(int k, quint8 mask, quint8 value) requires(!std::is_const_v<Image>)
    {
        m_image.setBits(m_address + k, mask, value);
    }
    void clear() requires(!std::is_const_v<Image>)
    {
        for (int k = 0; k < ByteCount; ++k)
            setByte(k, MemoryImage::Erased);
    }
    void setBandwidthWide(bool wide) requires(!std::is_const_v<Image>) { setBits(BandwidthByte, BandwidthMask, wide ? 0xFF : 0); }
    void setVoxOn(bool on) requires(!std::is_const_v<Image>) { setBits(VoxByte, VoxMask, on ? 0 : 0xFF); }
    void setPower(Power power) requires(!std::is_const_v<Image>) { setBits(FlagsByte, PowerMask, quint8(power)); }
    void setScanAdd(bool add) requires(!std::is_const_v<Image>) { setBits(FlagsByte, ScanAddMask, add ? 0xFF : 0); }
    void setBclOn(bool on) requires(!std::is_const_v<Image>) { setBits(FlagsByte, BclMask, on ? 0 : 0xFF); }
    void setOption(Option option) requires(!std::is_const_v<Image>)
    {
        setBits(FlagsByte, OptionMask, quint8(int(option) << OptionShift));
    }
    void setCodeByte(quint8 value) requires(!std::is_const_v<Image>) { setByte(CodeByte, value); }
    void setToneBytes(quint8 receive, quint8 transmit) requires(!std::is_const_v<Image>)
    {
        setByte(ReceiveToneByte, receive);
        setByte(TransmitToneByte, transmit);
    }
    void clearName() requires(!std::is_const_v<Image>)
    {
        for (int k = NameByte; k < ByteCount; ++k)
            setByte(k, MemoryImage::Erased);
    }
    void setNameCodes(const std::array<quint8, 5> &c) requires(!std::is_const_v<Image>)
    {
        setByte(10, quint8(c[0] * 4 + c[1] / 16));
        setByte(11, quint8((c[1] % 16) * 16 + c[2] / 4));
        setByte(12, quint8((c[2] % 4) * 64 + c[3]));
        setByte(13, quint8(c[4] * 4));
    }

private:
    Image &m_image;
    int m_address;
};

using ChannelRecord = BasicChannelRecord<MemoryImage>;
using ConstChannelRecord = BasicChannelRecord<const MemoryImage>;

} // namespace vx48
