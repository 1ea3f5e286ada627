#include "datafile/DataCompressor.h"

#include <array>

namespace vx48 {

namespace {

constexpr int MaxPasses = 255;
constexpr qsizetype MaxCount = 0xFFFFFF; // 24-bit counts
constexpr int GroupSize = 7;
constexpr int LongestRun = 134; // literal positions of the run byte 0xFF
constexpr quint8 FullRun = 0xFF;
constexpr qsizetype AlwaysApplyCount = 1100;
constexpr qsizetype PassHeaderSize = 3; // F
constexpr qsizetype FlagHeaderSize = 4; // E and K

void appendCount(QByteArray &out, qsizetype count)
{
    out.append(char((count >> 16) & 0xFF));
    out.append(char((count >> 8) & 0xFF));
    out.append(char(count & 0xFF));
}

qsizetype readCount(const QByteArray &in, qsizetype at)
{
    return (qsizetype(quint8(in[at])) << 16) | (qsizetype(quint8(in[at + 1])) << 8) | quint8(in[at + 2]);
}

// The most frequent value; on a tie the highest value wins.
std::pair<quint8, qsizetype> mostFrequent(const QByteArray &data)
{
    std::array<qsizetype, 256> counts{};
    for (char c : data)
        ++counts[quint8(c)];
    int best = 0;
    for (int value = 0; value < 256; ++value) {
        if (counts[std::size_t(value)] >= counts[std::size_t(best)])
            best = value;
    }
    return {quint8(best), counts[std::size_t(best)]};
}

} // namespace

bool EncodePass(QByteArray &data, bool &continuePasses)
{
    const qsizetype n = data.size();
    if (n > MaxCount)
        return false;
    const auto [e, k] = mostFrequent(data);

    QByteArray flags;
    QByteArray literals;
    flags.reserve(FlagHeaderSize + n / GroupSize + 2);
    literals.reserve(n - k);
    flags.append(char(e));
    appendCount(flags, k);

    int g = 0; // position in the current group or run
    quint8 bits = 0;
    qsizetype seen = 0;
    qsizetype i = 0;
    for (; seen < k; ++i) {
        const quint8 byte = quint8(data[i]);
        if (byte == e) {
            if (g >= GroupSize) {
                flags.append(char(0x80 | (g - GroupSize)));
                bits = 0;
                g = -1;
            } else {
                bits |= quint8(1 << (GroupSize - 1 - g));
            }
            ++seen;
        } else {
            literals.append(char(byte));
        }
        ++g;
        if (g == GroupSize && bits != 0) {
            flags.append(char(bits));
            bits = 0;
            g = 0;
        } else if (g == LongestRun) {
            flags.append(char(FullRun));
            bits = 0;
            g = 0;
        }
    }
    if (bits != 0)
        flags.append(char(bits));
    literals.append(data.constData() + i, n - i);

    const qsizetype f = flags.size();
    const qsizetype l = literals.size();
    if (continuePasses && f + l + 1 > n - 1 && k < AlwaysApplyCount) {
        continuePasses = false;
        return true;
    }
    QByteArray out;
    out.reserve(PassHeaderSize + f + l);
    appendCount(out, f);
    out.append(flags);
    out.append(literals);
    data = std::move(out);
    return true;
}

bool EncodeData(QByteArray &data)
{
    if (data.isEmpty())
        return false;
    QByteArray work = data;
    bool continuePasses = true;
    int calls = 0;
    while (continuePasses) {
        if (calls > MaxPasses || !EncodePass(work, continuePasses))
            return false;
        ++calls;
    }
    work.append(char(calls - 1));
    data = std::move(work);
    return true;
}

bool DecodePass(QByteArray &data, qsizetype maxLength)
{
    // Read as the format is written down: the flag bytes are taken from offset 7 on for as long as
    // occurrences of E are missing, the literals from 3 + F on. Only a read past the end of the
    // data fails (or a result over the limit); what other writers put in a flag stream beyond that
    // (a byte after the last E, an empty group 0x00 for seven literals) is expanded the same way.
    const qsizetype m = data.size();
    if (m < PassHeaderSize + FlagHeaderSize)
        return false;
    const qsizetype f = readCount(data, 0);
    const qsizetype literalsStart = PassHeaderSize + f;
    if (literalsStart > m)
        return false;
    const quint8 e = quint8(data[3]);
    const qsizetype k = readCount(data, 4);
    // Each flag byte stands for at most 7 occurrences, and there are no flag bytes past the end:
    // a larger K would run out of flag bytes.
    if (k > GroupSize * (m - PassHeaderSize - FlagHeaderSize))
        return false;
    const qsizetype expected = m + k - literalsStart;
    if (expected > maxLength)
        return false;

    QByteArray out;
    out.reserve(expected);
    qsizetype flag = PassHeaderSize + FlagHeaderSize;
    qsizetype literal = literalsStart;
    qsizetype produced = 0;
    auto copyLiterals = [&](qsizetype count) {
        if (count > m - literal)
            return false;
        out.append(data.constData() + literal, count);
        literal += count;
        return true;
    };
    while (produced < k) {
        if (flag >= m)
            return false;
        const quint8 byte = quint8(data[flag++]);
        if (byte & 0x80) {
            const int run = (byte & 0x7F) + GroupSize;
            if (!copyLiterals(run))
                return false;
            if (run != LongestRun) {
                out.append(char(e));
                ++produced;
            }
        } else {
            for (int bit = GroupSize - 1; bit >= 0 && produced < k; --bit) {
                if (byte & (1 << bit)) {
                    out.append(char(e));
                    ++produced;
                } else if (!copyLiterals(1)) {
                    return false;
                }
            }
        }
    }
    copyLiterals(m - literal);
    if (out.size() != expected)
        return false;
    data = std::move(out);
    return true;
}

bool DecodeData(QByteArray &data, qsizetype maxLength)
{
    if (data.isEmpty())
        return false;
    QByteArray work = data;
    const int passes = quint8(work.back());
    work.chop(1);
    for (int pass = 0; pass < passes; ++pass) {
        if (!DecodePass(work, maxLength))
            return false;
    }
    data = std::move(work);
    return true;
}

} // namespace vx48
