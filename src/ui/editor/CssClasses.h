// The colour classes of the style sheet's text, read one line at a time with the engine's own scanner, so that
// colouring and editing never disagree about comments, strings and blocks.
#pragma once

#include <QColor>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::ui {

enum class CssClass : std::uint8_t {
    Comment,
    Selector,
    AtRule, // an at-rule's keyword and prelude
    Property,
    Value,
    String, // quoted strings and url(…)
    Number, // a number with its unit
    Important,
    ColorValue, // "#336699", "red", "rgb(…)", "hsl(…)"
};
constexpr int cssClassCount = 9;

struct ClassSpan {
    int begin = 0;
    int length = 0;
    CssClass kind = CssClass::Value;
    QColor color; // the colour a ColorValue stands for
};

// Appends the classes of one line (its text without the line break), read from the packed scanner state at its
// start (0 at a sheet's start), to `spans` in text order; a later span lies over an earlier one that it overlaps.
// Returns the packed state at the start of the next line.
int classifyLine(std::u16string_view line, int state, std::vector<ClassSpan>& spans);

// The colour of a colour value as CSS writes it ("#abc", "teal", "rgb(0 128 0 / 50%)"); invalid when it is none.
QColor cssColor(std::u16string_view text);

} // namespace quorvel::ui
