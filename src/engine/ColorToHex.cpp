/*
 * Writes the three low bytes of a colour as "#RRGGBB"-style digits, lowest byte first: 0x0000FF
 * gives "#FF0000".
 */
#include "engine/mdlCSS.h"

namespace mdlCSS {

std::u16string ColorToHex(std::uint32_t& color) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string hex = u"#";
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t byte = color % 256;
        hex += digits[byte / 16];
        hex += digits[byte % 16];
        // This uses up the caller's variable, too.
        color /= 256;
    }
    return hex;
}

} // namespace mdlCSS
