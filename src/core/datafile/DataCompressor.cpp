#include "core/datafile/DataCompressor.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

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

char *putCount(char *out, qsizetype count)
{
    out[0] = char((count >> 16) & 0xFF);
    out[1] = char((count >> 8) & 0xFF);
    out[2] = char(count & 0xFF);
    return out + 3;
}

qsizetype readCount(const char *in)
{
    return (qsizetype(quint8(in[0])) << 16) | (qsizetype(quint8(in[1])) << 8) | quint8(in[2]);
}

// The most frequent value; on a tie the highest value wins.
std::pair<quint8, qsizetype> mostFrequent(QByteArrayView data)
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

// Writes the flag stream of one pass, position by position up to the last occurrence of E.
class FlagWriter
{
public:
    explicit FlagWriter(char *to)
        : m_to(to)
    {
    }

    // Positions that hold literals. A run that starts at a group boundary is counted towards a run
    // byte; one that does not first fills the open group.
    void literals(qsizetype count)
    {
        while (count > 0) {
            const int limit = m_position < GroupSize ? GroupSize : LongestRun;
            const int step = int(std::min<qsizetype>(count, limit - m_position));
            m_position += step;
            count -= step;
            if (m_position == GroupSize && m_bits != 0)
                flush(m_bits);
            else if (m_position == LongestRun)
                flush(FullRun);
        }
    }

    void occurrence()
    {
        if (m_position >= GroupSize) {
            flush(quint8(0x80 | (m_position - GroupSize)));
            return;
        }
        m_bits |= quint8(1 << (GroupSize - 1 - m_position));
        if (++m_position == GroupSize)
            flush(m_bits);
    }

    // Writes the last, partial group; returns the end of the flag stream.
    char *finish()
    {
        if (m_bits != 0)
            *m_to++ = char(m_bits);
        return m_to;
    }

private:
    void flush(quint8 byte)
    {
        *m_to++ = char(byte);
        m_bits = 0;
        m_position = 0;
    }

    char *m_to;
    int m_position = 0; // in the current group or run
    quint8 m_bits = 0;
};

// One expansion pass of in (see DecodePass); nothing when it cannot be expanded.
std::optional<QByteArray> expandPass(QByteArrayView in, qsizetype maxLength)
{
    // Read as the format is written down: the flag bytes are taken from offset 7 on for as long as
    // occurrences of E are missing, the literals from 3 + F on. Only a read past the end of the
    // data fails (or a result over the limit); what other writers put in a flag stream beyond that
    // (a byte after the last E, an empty group 0x00 for seven literals) is expanded the same way.
    const qsizetype m = in.size();
    if (m < PassHeaderSize + FlagHeaderSize)
        return std::nullopt;
    const char *bytes = in.data();
    const qsizetype f = readCount(bytes);
    const qsizetype literalsStart = PassHeaderSize + f;
    if (literalsStart > m)
        return std::nullopt;
    const char e = bytes[PassHeaderSize];
    const qsizetype k = readCount(bytes + PassHeaderSize + 1);
    // Each flag byte stands for at most 7 occurrences, and there are no flag bytes past the end:
    // a larger K would run out of flag bytes.
    if (k > GroupSize * (m - PassHeaderSize - FlagHeaderSize))
        return std::nullopt;
    // The result holds the K occurrences and every literal, so it is exactly this long once every
    // read stayed inside the data; no write can pass its end.
    const qsizetype expected = m + k - literalsStart;
    if (expected > maxLength)
        return std::nullopt;

    QByteArray out(expected, Qt::Uninitialized);
    char *to = out.data();
    qsizetype flag = PassHeaderSize + FlagHeaderSize;
    qsizetype literal = literalsStart;
    qsizetype produced = 0;
    const auto copyLiterals = [&](qsizetype count) {
        if (count > m - literal)
            return false;
        std::memcpy(to, bytes + literal, std::size_t(count));
        to += count;
        literal += count;
        return true;
    };
    while (produced < k) {
        if (flag >= m)
            return std::nullopt;
        const quint8 byte = quint8(bytes[flag++]);
        if (byte & 0x80) {
            const int run = (byte & 0x7F) + GroupSize;
            if (!copyLiterals(run))
                return std::nullopt;
            if (run != LongestRun) {
                *to++ = e;
                ++produced;
            }
        } else if (k - produced >= GroupSize && m - literal >= qsizetype(sizeof(quint64))) {
            // A whole group whose literals are all there: nothing inside it can run out, so it is
            // put together in a word and written at once.
            const quint64 literals = qFromLittleEndian<quint64>(bytes + literal);
            quint64 group = 0;
            int taken = 0;
            for (int bit = GroupSize - 1; bit >= 0; --bit) {
                const int isE = (byte >> bit) & 1;
                const quint64 next = isE ? quint8(e) : (literals >> (8 * taken)) & 0xFF;
                group |= next << (8 * (GroupSize - 1 - bit));
                taken += 1 - isE;
            }
            const quint64 written = qToLittleEndian(group);
            std::memcpy(to, &written, GroupSize);
            to += GroupSize;
            literal += taken;
            produced += GroupSize - taken;
        } else {
            for (int bit = GroupSize - 1; bit >= 0 && produced < k; --bit) {
                if (byte & (1 << bit)) {
                    *to++ = e;
                    ++produced;
                } else if (!copyLiterals(1)) {
                    return std::nullopt;
                }
            }
        }
    }
    copyLiterals(m - literal);
    return out;
}

} // namespace

bool EncodePass(QByteArray &data, bool &continuePasses)
{
    const qsizetype n = data.size();
    if (n > MaxCount)
        return false;
    const auto [e, k] = mostFrequent(data);
    const qsizetype l = n - k;

    // Every flag byte covers 7 positions or more, except the last partial group: the flag stream
    // fits in FlagHeaderSize + n / 7 + 1 bytes. The literals are written after that room and
    // moved down once the flag stream's length is known.
    const qsizetype flagRoom = FlagHeaderSize + n / GroupSize + 1;
    QByteArray out(PassHeaderSize + flagRoom + l + 1, Qt::Uninitialized); // + EncodeData's pass count
    char *const flagStart = out.data() + PassHeaderSize;
    char *const literalStart = flagStart + flagRoom;
    flagStart[0] = char(e);
    putCount(flagStart + 1, k);
    FlagWriter flags(flagStart + FlagHeaderSize);
    char *literals = literalStart;

    const char *in = data.constData();
    const char *const inEnd = in + n;
    for (qsizetype seen = 0; seen < k; ++seen) {
        // There are k occurrences, so the next one exists. Most data files are mostly one value:
        // an occurrence right at the start is taken without a search.
        const char *next = *in == char(e) ? in : static_cast<const char *>(std::memchr(in, e, std::size_t(inEnd - in)));
        if (const qsizetype run = next - in; run > 0) {
            std::memcpy(literals, in, std::size_t(run));
            literals += run;
            flags.literals(run);
        }
        flags.occurrence();
        in = next + 1;
    }
    char *const flagEnd = flags.finish();
    std::memcpy(literals, in, std::size_t(inEnd - in));

    const qsizetype f = flagEnd - flagStart;
    if (continuePasses && f + l + 1 > n - 1 && k < AlwaysApplyCount) {
        continuePasses = false;
        return true;
    }
    putCount(out.data(), f);
    std::memmove(flagEnd, literalStart, std::size_t(l));
    out.resize(PassHeaderSize + f + l);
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
    auto out = expandPass(data, maxLength);
    if (!out)
        return false;
    data = std::move(*out);
    return true;
}

bool DecodeData(QByteArray &data, qsizetype maxLength)
{
    if (data.isEmpty())
        return false;
    const int passes = quint8(data.back());
    // The passes read the data in place; only their results are new arrays.
    QByteArrayView rest = QByteArrayView(data).chopped(1);
    QByteArray work;
    for (int pass = 0; pass < passes; ++pass) {
        auto out = expandPass(rest, maxLength);
        if (!out)
            return false;
        work = std::move(*out);
        rest = work;
    }
    if (passes == 0)
        data.chop(1);
    else
        data = std::move(work);
    return true;
}

} // namespace vx48
