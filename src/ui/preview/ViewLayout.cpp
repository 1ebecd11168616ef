#include "ui/preview/ViewLayout.h"

#include "settings/ViewCodes.h"

#include <cmath>

namespace quorvel::ui {

namespace {

// The bottom band left to the status bar.
constexpr int statusBand = 15;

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
    switch (settings::viewItemOf(viewMode)) {
    case settings::EditAndTextView:
        places.text = QRect(text.left(), text.top(), width, heightAbove(clientHeight, panelBandHeight + statusBand));
        break;
    case settings::TextView:
        places.text = QRect(text.left(), text.top(), width, heightAbove(clientHeight, statusBand));
        break;
    case settings::PreviewView:
        places.preview = QRect(0, 0, width, heightAbove(clientHeight, statusBand));
        break;
    case settings::TextAndPreviewView: {
        // The text box's top is half the area even when that is negative; only the heights stop at 0.
        const int half = roundHalfUp((clientHeight - statusBand) / 2.0);
        const int height = clientHeight >= statusBand ? half : 0;
        places.preview = QRect(0, 0, width, height);
        places.text = QRect(text.left(), half, width, height);
        break;
    }
    default:
        break;
    }
    return places;
}

} // namespace quorvel::ui
