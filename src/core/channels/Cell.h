#pragma once

namespace vx48 {

// A cell of the channel table: rows count channels from 1 (row 0 holds the headers), columns
// are the table's column numbers.
struct Cell
{
    int row = 1;
    int column = 1;

    friend bool operator==(const Cell &, const Cell &) = default;
};

} // namespace vx48
