/*
 * Gives Qt an ordered list of families for each font, so that it falls through to the second name
 * where the first is not installed. One helper sets the size in pixels, leaving out the screen's
 * resolution.
 */
#include "Fonts.h"

#include <QStringList>

namespace quorvel::ui {

namespace {

QFont fontOf(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont gothicFont(int pixelSize) {
    return fontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")}, pixelSize, false);
}

QFont uiGothicFont(int pixelSize, bool bold) {
    return fontOf({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")}, pixelSize, bold);
}

QFont serifFont(int pixelSize, bool bold) {
    return fontOf({QStringLiteral("Georgia"), QStringLiteral("DejaVu Serif")}, pixelSize, bold);
}

} // namespace quorvel::ui
