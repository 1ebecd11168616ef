#include "ui/preview/ViewLayout.h"

#include <cmath>

namespace quorvel::ui {

namespace {

// The bottom band left to the status bar, and the editor panel's band at the top.
constexpr int statusBand = 15;
constexpr int panelBand = 96;

// Half pixels round up, also below zero: -2.5 becomes -2.
int roundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

int heightAbove(int clientHeight, int taken) {
    return clientHeight >= taken ? clientHeight - taken : 0;
}

} // namespace

ViewPlaces layoutFor(const QString& viewMode, int clientWidth, int clientHeight, const QRect& text) {
    ViewPlaces places;
    if (clientWidth < 1)
        return places;

    const int width = clientWidth - 1;
    if (viewMode == QLatin1String("E/T")) {
        places.text = QRect(text.left(), text.top(), width, heightAbove(clientHeight, panelBand + statusBand));
    } else if (viewMode == QLatin1String("T")) {
        places.text = QRect(text.left(), text.top(), width, heightAbove(clientHeight, statusBand));
    } else if (viewMode == QLatin1String("P")) {
        places.preview = QRect(0, 0, width, heightAbove(clientHeight, statusBand));
    } else if (viewMode == QLatin1String("T/P")) {
        // The text box's top is half the area even when that is negative; only the heights stop at 0.
        const int half = roundHalfUp((clientHeight - statusBand) / 2.0);
        const int height = clientHeight >= statusBand ? half : 0;
        places.preview = QRect(0, 0, width, height);
        places.text = QRect(text.left(), half, width, height);
    }
    return places;
}

} // namespace quorvel::ui
