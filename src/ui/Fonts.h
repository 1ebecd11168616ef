// The fonts the window is designed with, each followed by the font that stands in for it on this system.
// Sizes are pixels, so that texts fit the boxes whatever the screen's resolution.
#pragma once

#include <QFont>

namespace quorvel::ui {

QFont gothicFont(int pixelSize);                      // "ＭＳ ゴシック", else IPAGothic
QFont uiGothicFont(int pixelSize, bool bold = false); // "MS UI Gothic", else IPAPGothic
QFont serifFont(int pixelSize, bool bold = false);    // "Georgia", else DejaVu Serif

} // namespace quorvel::ui
