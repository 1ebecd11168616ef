// Where the text box and the preview stand in each view, as a pure function of the view code, the client size
// and the text box's current place. The client area is the window below its menu bar, the status bar's strip
// included. Half pixels round up.
#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace quorvel::ui {

// The editor panel's band at the top of the client area: in "E/T" the text box stands below it.
inline constexpr int panelBandHeight = 96;

struct ViewPlaces {
    std::optional<QRect> text;    // the text box's new place, or nullopt to leave it where it is
    std::optional<QRect> preview; // the preview's new place, or nullopt to leave it where it is
};

// `text` is the text box's current place (its top is kept in "E/T" and "T", and in "P" it is left alone).
ViewPlaces layoutFor(const QString& viewMode, int clientWidth, int clientHeight, const QRect& text);

} // namespace quorvel::ui
