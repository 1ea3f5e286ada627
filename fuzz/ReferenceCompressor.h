#pragma once

// A second, deliberately plain implementation of the data-file compressor, written step by step
// from the format description and sharing no code with src/core/datafile. The fuzz target
// compares the product's compressor against it byte for byte, so that a slip made the same way
// in the product's encoder and decoder (which a round trip alone cannot see) still shows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx48::reference {

using Bytes = std::vector<std::uint8_t>;

// One encoding pass on d; clears continuePasses (d unchanged) when the pass is rejected.
void encodePass(Bytes &d, bool &continuePasses);

// The compressed form of a non-empty input; nullopt when more than 255 passes would apply.
std::optional<Bytes> encodeData(Bytes d);

// One expansion pass, read as the format says with every read checked against the end; nullopt
// on a read past the end or a result longer than cap.
std::optional<Bytes> decodePass(const Bytes &c, std::size_t cap);

// The expansion of d (the pass count is its last byte); nullopt when a pass fails.
std::optional<Bytes> decodeData(Bytes d, std::size_t cap);

} // namespace vx48::reference
