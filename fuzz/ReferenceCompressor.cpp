/*
 * Packs bytes by taking the most frequent value out of the data and recording its positions in
 * flag bytes, pass after pass. encodeData feeds encodePass its own output until a pass is
 * rejected, then appends the number of accepted passes; decodeData removes that byte and runs
 * decodePass as often. A pass writes the length of the flag block, the value, its count, the flags
 * and then the literals, so both directions must keep the same layout.
 */
#include "ReferenceCompressor.h"

namespace vx48::reference {

namespace {

// High byte first, so 300 becomes 00 01 2C; bits above the 24th are dropped.
void putCount(Bytes &out, std::size_t count)
{
    out.push_back(std::uint8_t(count >> 16));
    out.push_back(std::uint8_t(count >> 8));
    out.push_back(std::uint8_t(count));
}

} // namespace

void encodePass(Bytes &d, bool &continuePasses)
{
    const std::size_t n = d.size();
    std::size_t counts[256] = {};
    for (std::uint8_t b : d)
        ++counts[b];
    int e = 0;
    std::size_t k = 0;
    for (int value = 0; value < 256; ++value) {
        // On a tie the higher value wins, which the byte-for-byte comparison depends on.
        if (counts[value] >= k) {
            e = value;
            k = counts[value];
        }
    }

    Bytes flags;
    flags.reserve(4 + n / 7 + 1);
    flags.push_back(std::uint8_t(e));
    putCount(flags, k);
    Bytes literals;
    literals.reserve(n - k);
    // Counts positions since the last flag byte. The sequence e, x, e sets bits 6 and 4, giving
    // 0x50. Seven literals in a row write no byte but grow into a run, so eight literals and then
    // e give 0x81.
    int g = 0;
    std::uint8_t b = 0;
    std::size_t seen = 0;
    std::size_t pos = 0;
    while (seen < k) {
        if (d[pos] == e) {
            if (g >= 7) {
                flags.push_back(std::uint8_t(0x80 | (g - 7)));
                b = 0;
                g = -1;
            } else {
                b = std::uint8_t(b | (1 << (6 - g)));
            }
            ++seen;
        } else {
            literals.push_back(d[pos]);
        }
        ++pos;
        ++g;
        if (g == 7 && b != 0) {
            flags.push_back(b);
            b = 0;
            g = 0;
        }
        // A run that ends in e has at most 133 literals (0xFE), which leaves 0xFF free to mean 134
        // literals with no e after them.
        if (g == 134) {
            flags.push_back(0xFF);
            b = 0;
            g = 0;
        }
    }
    if (b != 0)
        flags.push_back(b);
    // Literals after the last e need no flags; the decoder copies them as they are.
    literals.insert(literals.end(), d.begin() + std::ptrdiff_t(pos), d.end());

    const std::size_t f = flags.size();
    const std::size_t l = literals.size();
    // Rejected when the result (3 + F + L bytes) would be at least two bytes longer than d.
    if (continuePasses && 3 + f + l >= n + 2 && k < 1100) {
        // A pass that adds a single byte is still kept, as is one with k of 1100 or more, whatever
        // its size.
        continuePasses = false;
        return;
    }
    Bytes out;
    out.reserve(3 + f + l + 1);
    putCount(out, f);
    out.insert(out.end(), flags.begin(), flags.end());
    out.insert(out.end(), literals.begin(), literals.end());
    d = std::move(out);
}

std::optional<Bytes> encodeData(Bytes d)
{
    bool continuePasses = true;
    int calls = 0;
    while (continuePasses) {
        if (calls > 256)
            return std::nullopt;
        encodePass(d, continuePasses);
        ++calls;
    }
    // The last call was the rejected one and changed nothing.
    const int passes = calls - 1;
    if (passes > 255)
        return std::nullopt;
    d.push_back(std::uint8_t(passes));
    return d;
}

std::optional<Bytes> decodePass(const Bytes &c, std::size_t cap)
{
    const std::size_t m = c.size();
    if (m < 7)
        return std::nullopt;
    const std::size_t f = (std::size_t(c[0]) << 16) | (std::size_t(c[1]) << 8) | c[2];
    std::size_t lit = 3 + f;
    const std::uint8_t e = c[3];
    const std::size_t k = (std::size_t(c[4]) << 16) | (std::size_t(c[5]) << 8) | c[6];
    // Testing lit first keeps the unsigned subtraction from wrapping, and the cap is applied
    // before memory is reserved.
    if (lit > m || m + k - lit > cap)
        return std::nullopt;
    Bytes out;
    out.reserve(m + k - lit);
    std::size_t produced = 0;
    std::size_t flag = 7;
    auto literal = [&]() {
        if (lit >= m)
            return false;
        out.push_back(c[lit++]);
        return true;
    };
    while (produced < k) {
        if (flag >= m)
            return std::nullopt;
        const std::uint8_t byte = c[flag++];
        if (byte & 0x80) {
            const int run = (byte & 0x7F) + 7;
            for (int i = 0; i < run; ++i) {
                if (!literal())
                    return std::nullopt;
            }
            if (run != 134) {
                out.push_back(e);
                ++produced;
            }
        } else {
            // Stops at the last e, because the low bits left in the final flag byte stand for
            // nothing.
            for (int bit = 6; bit >= 0 && produced < k; --bit) {
                if (byte & (1 << bit)) {
                    out.push_back(e);
                    ++produced;
                } else if (!literal()) {
                    return std::nullopt;
                }
            }
        }
    }
    while (lit < m)
        out.push_back(c[lit++]);
    if (out.size() != m + k - (3 + f))
        return std::nullopt;
    return out;
}

std::optional<Bytes> decodeData(Bytes d, std::size_t cap)
{
    if (d.empty())
        return std::nullopt;
    const int passes = d.back();
    d.pop_back();
    // The cap holds for each pass's output, so an oversized intermediate result fails too.
    for (int pass = 0; pass < passes; ++pass) {
        auto next = decodePass(d, cap);
        if (!next)
            return std::nullopt;
        d = std::move(*next);
    }
    return d;
}

} // namespace vx48::reference
