// Colour values as the Color button reads and writes them. A colour number has red in bits 0-7, green in 8-15,
// blue in 16-23 and the transparency in 24-31 (0 opaque, 255 fully transparent), so that the numbers of opaque
// colours stay as they always were.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace quorvel::panel {

// The colour of "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", rgb(), rgba(), hsl() and hsla() (with commas or with
// spaces and "/ alpha"), or nothing for any other text. Channels out of range are clamped, as browsers do.
std::optional<std::uint32_t> parseColorValue(QStringView text);

// "#RRGGBB" for an opaque colour; "rgb(r g b / a)" for one with transparency, `a` from 0 to 1 with as few
// decimals as give the same colour back.
QString colorValueText(std::uint32_t color);

} // namespace quorvel::panel
