#pragma once

#include "core/image/MemoryImage.h"
#include "core/image/RecordView.h"

#include <array>
#include <type_traits>

namespace vx48 {

// A view of the 14 bytes of one channel in the image: the record layout (RecordView.h) and
// the channel's own fields.
//
//  byte  bits  field
//  0           byte 0 = 0xFF: the channel is empty
//  2     7     VOX: 1 Off, 0 On
//  3..5        transmit frequency as an offset with direction (frequency codec)
//  8     3     scan add: 1 Yes, 0 No
//  8     4     busy channel lockout: 1 Off, 0 On
//  8     6-7   option signalling: 1 Compand, 2 Scramble, 3 Off (0 reads as Off)
//  10..13      name: five 6-bit codes packed big-endian; byte 10 = 0xFF: no name
template <typename Image> class BasicChannelRecord : public BasicRecordView<Image>
{
    using Base = BasicRecordView<Image>;

public:
    static constexpr int VoxByte = 2, VoxMask = 0x80;
    static constexpr int FlagsByte = Base::PowerByte;
    static constexpr int ScanAddMask = 0x08, BclMask = 0x10, OptionMask = 0xC0;
    static constexpr int OptionShift = 6;
    static constexpr int NameByte = 10;

    enum class Option { Compand = 1, Scramble = 2, Off = 3 };

    // channel is 1..128.
    BasicChannelRecord(Image &image, int channel)
        : Base(image, channel - 1)
    {
    }

    bool isEmpty() const { return !this->hasFrequency(); }
    bool voxOn() const { return !(this->byte(VoxByte) & VoxMask); }
    bool scanAdd() const { return this->byte(FlagsByte) & ScanAddMask; }
    bool bclOn() const { return !(this->byte(FlagsByte) & BclMask); }
    Option option() const
    {
        const int value = (this->byte(FlagsByte) & OptionMask) >> OptionShift;
        return value == 0 ? Option::Off : Option(value);
    }
    bool hasName() const { return this->byte(NameByte) != MemoryImage::Erased; }
    std::array<quint8, 5> nameCodes() const
    {
        const quint8 b10 = this->byte(10), b11 = this->byte(11), b12 = this->byte(12), b13 = this->byte(13);
        return {quint8(b10 >> 2), quint8(((b10 << 4) & 0x3F) | (b11 >> 4)), quint8(((b11 << 2) & 0x3F) | (b12 >> 6)),
            quint8(b12 & 0x3F), quint8(b13 >> 2)};
    }

    void clear() requires(!std::is_const_v<Image>)
    {
        for (int k = 0; k < Base::ByteCount; ++k)
            this->setByte(k, MemoryImage::Erased);
    }
    void setVoxOn(bool on) requires(!std::is_const_v<Image>) { this->setBits(VoxByte, VoxMask, on ? 0 : 0xFF); }
    void setScanAdd(bool add) requires(!std::is_const_v<Image>)
    {
        this->setBits(FlagsByte, ScanAddMask, add ? 0xFF : 0);
    }
    void setBclOn(bool on) requires(!std::is_const_v<Image>) { this->setBits(FlagsByte, BclMask, on ? 0 : 0xFF); }
    void setOption(Option option) requires(!std::is_const_v<Image>)
    {
        this->setBits(FlagsByte, OptionMask, quint8(int(option) << OptionShift));
    }
    void clearName() requires(!std::is_const_v<Image>)
    {
        for (int k = NameByte; k < Base::ByteCount; ++k)
            this->setByte(k, MemoryImage::Erased);
    }
    void setNameCodes(const std::array<quint8, 5> &c) requires(!std::is_const_v<Image>)
    {
        this->setByte(10, quint8(c[0] * 4 + c[1] / 16));
        this->setByte(11, quint8((c[1] % 16) * 16 + c[2] / 4));
        this->setByte(12, quint8((c[2] % 4) * 64 + c[3]));
        this->setByte(13, quint8(c[4] * 4));
    }
};

using ChannelRecord = BasicChannelRecord<MemoryImage>;
using ConstChannelRecord = BasicChannelRecord<const MemoryImage>;

} // namespace vx48
