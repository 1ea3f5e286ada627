#pragma once

// Small helpers shared by the test programs. Header-only: each test includes what it uses.

#include "core/channels/ChannelTable.h"
#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vx48::test {

// An image of random bytes drawn from random, one per address in order.
inline MemoryImage randomImage(QRandomGenerator &random)
{
    MemoryImage image;
    for (int address = 0; address < MemoryImage::Size; ++address)
        image.setByte(address, quint8(random.bounded(256)));
    return image;
}

// An image of random bytes, the same for the same seed.
inline MemoryImage randomImage(quint32 seed)
{
    QRandomGenerator random(seed);
    return randomImage(random);
}

// Stores 128 channels into image through the channel table; cellsOf(row) gives the cells of a row
// from the receive frequency to the name.
inline void storeChannels(MemoryImage &image, const std::function<QStringList(int row)> &cellsOf)
{
    ChannelTable table;
    for (int row = 1; row <= 128; ++row) {
        const QStringList cells = cellsOf(row);
        for (int column = 1; column < ChannelTable::ColumnCount; ++column)
            table.setCell(row, column, cells[column - 1]);
    }
    table.SaveCHData(image);
}

using ImageChange = std::function<void(MemoryImage &)>;

// Changes cells of the channel table loaded from the image and stores it back.
inline ImageChange changeCells(int row, std::initializer_list<std::pair<int, const char *>> changes)
{
    return [row, changes = std::vector(changes)](MemoryImage &image) {
        ChannelTable table;
        table.LoadChannelTable(image);
        for (const auto &[column, text] : changes)
            table.setCell(row, column, QString::fromUtf8(text));
        table.SaveCHData(image);
    };
}

// Columns 1..12 of a row joined by "|", the form the tests write rows in.
inline QString rowText(const ChannelTable::Row &row)
{
    QStringList cells;
    for (int column = ChannelTable::FirstEditableColumn; column < ChannelTable::ColumnCount; ++column)
        cells.append(row[std::size_t(column)]);
    return cells.join(u'|');
}

inline QString rowText(const ChannelTable &table, int row)
{
    return rowText(table.row(row));
}

// Sets columns 1..12 of a row from their "|"-joined texts.
inline void setRowText(ChannelTable &table, int row, const QString &text)
{
    const QStringList cells = text.split(u'|');
    ChannelTable::Row cellsOfRow;
    for (int column = ChannelTable::FirstEditableColumn; column < ChannelTable::ColumnCount; ++column)
        cellsOfRow[std::size_t(column)] = cells.value(column - 1);
    table.setRow(row, cellsOfRow);
}

// Empty when the images are equal; otherwise the first differing address with both values.
inline QByteArray firstDifference(const MemoryImage &actual, const MemoryImage &expected)
{
    for (int address = 0; address < MemoryImage::Size; ++address) {
        if (actual.byte(address) != expected.byte(address)) {
            return "address 0x" + QByteArray::number(address, 16) + ": 0x"
                + QByteArray::number(actual.byte(address), 16) + ", expected 0x"
                + QByteArray::number(expected.byte(address), 16);
        }
    }
    return {};
}

// Compares two images byte for byte and names the first difference.
#define COMPARE_IMAGES(actual, expected)                                                                               \
    do {                                                                                                               \
        const QByteArray difference = vx48::test::firstDifference((actual), (expected));                               \
        QVERIFY2(difference.isEmpty(), difference.constData());                                                        \
    } while (false)

// Writes bytes as the whole content of the file at path; false unless all were written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The content of the file at path; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether address lies in one of the ranges, each given as {first, last}.
inline bool inRanges(int address, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto &[first, last] : ranges) {
        if (address >= first && address <= last)
            return true;
    }
    return false;
}

// Whether reading from the radio fills this image address: below 0xE00 the first 0xFC bytes of
// every 0x200 block, above it three ranges of settings.
inline bool isReadAddress(int address)
{
    if (address < 0xE00)
        return address % 0x200 <= 0xFB;
    return inRanges(address, {{0xE00, 0xE37}, {0xE90, 0xECF}, {0xF00, 0xF5F}});
}

// The head of a clone frame: code, length, address high, address low.
inline QByteArray requestHeader(char code, int length, quint16 address)
{
    const char bytes[] = {code, char(length), char(address >> 8), char(address & 0xFF)};
    return QByteArray(bytes, sizeof bytes);
}

} // namespace vx48::test

namespace vx48 {

// How QCOMPARE shows a cell of the channel table.
inline char *toString(const Cell &cell)
{
    return qstrdup(
        QByteArray("Cell{" + QByteArray::number(cell.row) + ", " + QByteArray::number(cell.column) + "}").constData());
}

} // namespace vx48
