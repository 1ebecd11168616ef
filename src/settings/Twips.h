// Twips (1/1440 inch) against logical pixels: Qt's device-independent pixels are 96 to the inch, so 15 twips
// make one pixel.
#pragma once

#include <QtGlobal>

namespace quorvel::settings {

inline constexpr int twipsPerPixel = 15;

// Rounded to the nearest pixel; 15 is odd, so no number of twips lies halfway between two pixels.
constexpr qint64 twipsToPixels(qint64 twips) {
    const qint64 half = twipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / twipsPerPixel : -((-twips + half) / twipsPerPixel);
}

constexpr int twipsToPixels(int twips) {
    return static_cast<int>(twipsToPixels(static_cast<qint64>(twips)));
}

constexpr qint64 pixelsToTwips(qint64 pixels) {
    return pixels * twipsPerPixel;
}

} // namespace quorvel::settings
