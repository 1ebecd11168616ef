// Placing a top-level window on the desktop.
#pragma once

class QWidget;

namespace quorvel {

// Centres `window`, frame included, in the available area of the screen it is on.
void centreOnScreen(QWidget& window);

} // namespace quorvel
