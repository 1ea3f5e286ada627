/*
 * Supplies the captions of the thirteen bands, ordered by lower limit.
 */
#include "core/text/BandCaptions.h"

namespace vx48 {

QStringList bandCaptionList()
{
    // ModelChoice pairs these entries with band codes by position and reads the limits from the
    // leading "low - high", so order and format both matter.
    return {
        QStringLiteral("136 - 150(MHz)"),
        QStringLiteral("136 - 174(MHz)"),
        QStringLiteral("150 - 174(MHz)"),
        QStringLiteral("216 - 223(MHz)"),
        QStringLiteral("350 - 370(MHz)"),
        QStringLiteral("350 - 390(MHz)"),
        QStringLiteral("370 - 390(MHz)"),
        QStringLiteral("400 - 420(MHz)"),
        QStringLiteral("400 - 470(MHz)"),
        QStringLiteral("440 - 480(MHz)"),
        QStringLiteral("450 - 470(MHz)"),
        QStringLiteral("450 - 490(MHz)"),
        QStringLiteral("470 - 650(MHz)"),
    };
}

} // namespace vx48
