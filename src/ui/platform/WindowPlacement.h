// Placing a top-level window on the desktop.
#pragma once

class QWidget;

namespace quorvel {

// Centres `window`, frame included, in the available area of the screen it is on (without panels and docks),
// first making it small enough to fit there whole. A maximized or full-screen window is left alone.
void centreOnScreen(QWidget& window);

// Centres `window` once, when it is first shown: only then does it know the frame the desktop puts around it
// (and again, once, if the desktop tells a different frame when the window is on screen). Later shows (after a
// hide, or the desktop restoring it) leave it where it is.
void centreWhenFirstShown(QWidget& window);

} // namespace quorvel
