// Where the characters that can change the reading of a style sheet stand, found many at a time.
//
// Style sheets are mostly ordinary characters (names, numbers, blanks); a scan only has to stop at the few that
// open or close something. The index marks those for a stretch of text at once, as bit masks, so that finding
// the next one is a shift and a count of trailing zeros.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace css {

// The characters a scan stops at: quotes, brackets, "," "/" ":" ";" "@" "\" and braces.
constexpr bool isStopCharacter(char16_t c) {
    switch (c) {
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u'/':
    case u':':
    case u';':
    case u'@':
    case u'[':
    case u'\\':
    case u']':
    case u'{':
    case u'}':
        return true;
    default:
        return false;
    }
}

class StopIndex {
public:
    static constexpr std::size_t npos = std::u16string_view::npos;
    static constexpr std::size_t Width = 64;
    static constexpr std::size_t Windows = 16;
    static constexpr std::size_t Stretch = Width * Windows;
    using Masks = std::array<std::uint64_t, Windows>;

    // `vectorised` false keeps to the plain marking, which the vectorised one is tested against.
    explicit StopIndex(std::u16string_view text, bool vectorised = true);

    // The first index at or after `i` holding a stop character, or npos.
    std::size_t next(std::size_t i) {
        const std::size_t n = text_.size();
        while (i < n) {
            if (i < base_ || i >= end_) {
                build(i - i % Stretch);
            }
            const std::size_t offset = i - base_;
            const std::uint64_t ahead = masks_[offset / Width] >> (offset % Width);
            if (ahead != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(ahead));
            }
            i += Width - offset % Width;
        }
        return npos;
    }

    // The masks of the stretch that begins at `base` (a multiple of Stretch), marked one character at a time
    // or with the vector unit; both must agree.
    static Masks markPlain(std::u16string_view text, std::size_t base);
    static Masks markVectorised(std::u16string_view text, std::size_t base);
    static bool vectorUnitAvailable();

private:
    void build(std::size_t base);

    std::u16string_view text_;
    bool vectorised_;
    std::size_t base_ = 0;
    std::size_t end_ = 0;
    Masks masks_{};
};

} // namespace css
