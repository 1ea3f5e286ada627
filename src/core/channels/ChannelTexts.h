#pragma once

namespace vx48 {

// Text numbers of the channel table's cell texts.
namespace ChannelTexts {

enum Number {
    None = 1137,
    Wide = 1145,
    Narrow = 1146,
    High = 1147,
    Low = 1148,
    On = 1149,
    Off = 1150,
    Yes = 1151,
    No = 1152,
    BeatShift = 1131,
    Compand = 1384,
    Scramble = 1385,
    Mid = 1399,
    OutOfRange = 1321,
    NonstandardInvalid = 1605,
};

} // namespace ChannelTexts

} // namespace vx48
