/*
 * Builds the same memory image on every call: a freshly initialised image receives a channel table
 * whose rows are computed from the row number alone. Nothing is random, so a caller can compare
 * its result with a second call.
 */
#pragma once

#include "core/channels/ChannelTable.h"
#include "core/image/FrequencyCodec.h"
#include "core/image/MemoryImage.h"

// An image whose 128 channels are all in use, with names, tones and offsets.
inline vx48::MemoryImage fullChannelImage()
{
    using namespace vx48;
    MemoryImage image;
    InitMemoryImage(image);
    for (int address = 0xF50; address <= 0xF53; ++address)
        image.setByte(address, 0x00);
    ChannelTable table;
    const QStringList &tones = table.toneList();
    for (int row = 1; row <= 128; ++row) {
        // Odd rows step by 1250 and even rows by 625, so row 2 lands on the same 40001250 as row
        // 1.
        const Frequency rx = 40000000 + row * (row % 2 ? 1250 : 625);
        table.setCell(row, ChannelTable::RxFreqColumn, frequencyText(rx));
        table.setCell(row, ChannelTable::TxFreqColumn, frequencyText(rx + (row % 3 ? 500000 : 0)));
        // The index wraps at 313: row 45 takes 315 % 313 = 2. The encode index below starts at 1
        // and never picks entry 0.
        table.setCell(row, ChannelTable::DecodeColumn, tones[(row * 7) % 313]);
        table.setCell(row, ChannelTable::EncodeColumn, tones[1 + (row * 11) % 312]);
        table.setCell(row, ChannelTable::PowerColumn, row % 2 ? "High" : "Low");
        table.setCell(row, ChannelTable::BandwidthColumn, row % 3 ? "Wide" : "Narrow");
        table.setCell(row, ChannelTable::ScanAddColumn, "Yes");
        table.setCell(row, ChannelTable::BclColumn, "Off");
        table.setCell(row, ChannelTable::VoxColumn, "Off");
        table.setCell(row, ChannelTable::OptionColumn, "Off");
        table.setCell(row, ChannelTable::NameColumn, QStringLiteral("CH%1").arg(row));
    }
    table.SaveCHData(image);
    return image;
}
