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

// The few of them that matter when a block is passed over: braces, "/", quotes and "\".
constexpr bool isBlockStopCharacter(char16_t c) {
    return c == u'{' || c == u'}' || c == u'/' || c == u'"' || c == u'\'' || c == u'\\';
}

// The first index at or after `from` where `needle` (not empty) stands, ASCII letters compared without regard to
// case, or npos. `vectorised` false keeps to plain code, which the vectorised search is tested against.
std::size_t findFolded(std::u16string_view text, std::size_t from, std::u16string_view needle, bool vectorised = true);

// For passing over blocks by their braces alone: for 64 characters, one bit a character, where the braces stand,
// where the characters stand that may hide one in a string, a comment or an escape (quotes, "/" and "\"), and
// where a piece of text sought may begin.
struct BraceMarks {
    std::uint64_t open = 0;
    std::uint64_t close = 0;
    std::uint64_t hiding = 0;
    // Where the sought text's first and last characters both stand at the right distance, letters' case aside:
    // every place where the text stands, and some more. Characters beyond U+00FF are told apart only from those
    // up to it.
    std::uint64_t maybeSought = 0;
    std::uint8_t opens = 0; // the bits of open and close, counted
    std::uint8_t closes = 0;
    friend bool operator==(const BraceMarks&, const BraceMarks&) = default;
};

constexpr bool isHidingCharacter(char16_t c) {
    return c == u'"' || c == u'\'' || c == u'/' || c == u'\\';
}

class StopIndex {
public:
    static constexpr std::size_t npos = std::u16string_view::npos;
    static constexpr std::size_t width = 64;
    static constexpr std::size_t windows = 16;
    static constexpr std::size_t stretch = width * windows;
    using Masks = std::array<std::uint64_t, windows>;
    struct Marks {
        Masks all{};   // stop characters
        Masks block{}; // block stop characters
        friend bool operator==(const Marks&, const Marks&) = default;
    };

    // `vectorised` false keeps to the plain marking, which the vectorised one is tested against.
    explicit StopIndex(std::u16string_view text, bool vectorised = true);

    bool vectorised() const { return vectorised_; }

    // The first index at or after `i` holding a stop character, or npos.
    std::size_t next(std::size_t i) { return find(i, &Marks::all); }
    // The first index at or after `i` holding a block stop character, or npos.
    std::size_t nextInBlock(std::size_t i) { return find(i, &Marks::block); }

    // The marks of the stretch that begins at `base` (a multiple of stretch), made one character at a time or
    // with the vector unit; both must agree.
    static Marks markPlain(std::u16string_view text, std::size_t base);
    static Marks markVectorised(std::u16string_view text, std::size_t base);
    static bool vectorUnitAvailable();

    using BraceStretch = std::array<BraceMarks, windows>;
    // The brace marks of the stretch that begins at `base` (a multiple of stretch) for the text `sought` (1 to 16
    // characters), made one character at a time or with the vector unit, with vectors of `vectorBits` (256 or 512,
    // as far as the processor has them; 0 for the widest it has); all must agree.
    static void markBracesPlain(std::u16string_view text, std::size_t base, std::u16string_view sought,
                                BraceStretch& marks);
    static void markBracesVectorised(std::u16string_view text, std::size_t base, std::u16string_view sought,
                                     BraceStretch& marks, int vectorBits = 0);
    // The widest vectors, in bits, the brace marking can use on this processor: 512, 256, or 0 for none.
    static int widestBraceVector();
    static constexpr std::size_t longestSought = 16;

private:
    std::size_t find(std::size_t i, Masks Marks::*which) {
        const std::size_t n = text_.size();
        while (i < n) {
            if (i < base_ || i >= end_) {
                build(i - i % stretch);
            }
            const std::size_t offset = i - base_;
            const std::uint64_t ahead = (marks_.*which)[offset / width] >> (offset % width);
            if (ahead != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(ahead));
            }
            i += width - offset % width;
        }
        return npos;
    }

    void build(std::size_t base);

    std::u16string_view text_;
    bool vectorised_;
    std::size_t base_ = 0;
    std::size_t end_ = 0;
    Marks marks_{};
};

} // namespace css
