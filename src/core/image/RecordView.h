#pragma once

#include "core/image/MemoryImage.h"

#include <type_traits>

namespace vx48 {

// A view of the 14 bytes of record i (0..129): the layout that channels and the two
// frequency-mode records share.
//
//  byte  bits  field
//  0..2        receive frequency (frequency codec); byte 0 = 0xFF: no frequency
//  2     6     bandwidth: 1 Wide, 0 Narrow
//  6           receive tone byte        7  transmit tone byte
//  8     0-1   power: 0 Low, 1 Mid, 2 High (3 reads as High)
//  9     0-2   tone pair code      9  3  carried     9  4  cleared when a step is stored
//  9     5-7   step code
template <typename Image> class BasicRecordView
{
public:
    static constexpr int ByteCount = RecordSize;
    static constexpr int BandwidthByte = 2, BandwidthMask = 0x40;
    static constexpr int ReceiveToneByte = 6, TransmitToneByte = 7;
    static constexpr int PowerByte = 8, PowerMask = 0x03;
    static constexpr int CodeByte = 9;
    static constexpr int TonePairMask = 0x07, StepCodeShift = 5;

    enum class Power { Low = 0, Mid = 1, High = 2 };

    BasicRecordView(Image &image, int record)
        : m_image(image)
        , m_address(RecordAddress(record))
    {
    }

    int address() const { return m_address; }
    quint8 byte(int k) const { return m_image.byte(m_address + k); }

    bool hasFrequency() const { return byte(0) != MemoryImage::Erased; }
    bool bandwidthWide() const { return byte(BandwidthByte) & BandwidthMask; }
    Power power() const
    {
        return (byte(PowerByte) & PowerMask) >= 2 ? Power::High : Power(byte(PowerByte) & PowerMask);
    }
    quint8 receiveToneByte() const { return byte(ReceiveToneByte); }
    quint8 transmitToneByte() const { return byte(TransmitToneByte); }
    quint8 codeByte() const { return byte(CodeByte); }
    quint8 tonePairCode() const { return byte(CodeByte) & TonePairMask; }
    int stepCode() const { return byte(CodeByte) >> StepCodeShift; }

    void setByte(int k, quint8 value) requires(!std::is_const_v<Image>) { m_image.setByte(m_address + k, value); }
    void setBits(int k, quint8 mask, quint8 value) requires(!std::is_const_v<Image>)
    {
        m_image.setBits(m_address + k, mask, value);
    }
    void setBandwidthWide(bool wide) requires(!std::is_const_v<Image>)
    {
        setBits(BandwidthByte, BandwidthMask, wide ? 0xFF : 0);
    }
    void setPower(Power power) requires(!std::is_const_v<Image>) { setBits(PowerByte, PowerMask, quint8(power)); }
    void setCodeByte(quint8 value) requires(!std::is_const_v<Image>) { setByte(CodeByte, value); }
    // The step code into bits 5-7; bits 0-3 stay and bit 4 is cleared.
    void setStepCode(int stepCode) requires(!std::is_const_v<Image>)
    {
        setCodeByte(quint8((codeByte() & 0x0F) | (stepCode << StepCodeShift)));
    }
    void setToneBytes(quint8 receive, quint8 transmit) requires(!std::is_const_v<Image>)
    {
        setByte(ReceiveToneByte, receive);
        setByte(TransmitToneByte, transmit);
    }

protected:
    Image &m_image;
    int m_address;
};

} // namespace vx48
