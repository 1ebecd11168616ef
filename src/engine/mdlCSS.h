// mdlCSS: finds, sets, removes and reads declarations in a style sheet text.
//
// The text is UTF-16 with CR LF line ends. Positions are 1-based indexes into it; 0 means "not found".
// Every operation is a plain function of its arguments (no state survives a call), so the operations are
// re-entrant, and each one is linear in the length of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mdlCSS {

using Pos = std::size_t; // 1-based character position, 0 = not found

// The position of the first character of `selector` where it opens its own top-level rule block, or 0.
// `selector` is trimmed of U+0020 in place, found or not; tabs around it count as spaces when looking. An empty
// selector finds nothing. An occurrence counts only as a whole member of the selector list of a top-level rule
// whose "{" stands on the same line, outside comments, strings, brackets, at-rule preludes and other blocks.
Pos FindSelector(const std::u16string& text, std::u16string& selector);

// The position of the first character of `property`'s declaration inside the rule block of `selector`, or 0.
// Trims `selector` in place like FindSelector. An empty property finds nothing.
Pos FindProperty(const std::u16string& text, std::u16string& selector, const std::u16string& property);

// Sets `property` of `selector` to `value`, creating the rule block when it is missing; the empty value removes
// the declaration, and with it a block left without declarations. Returns the new text and leaves it in `text`.
std::u16string SetStyle(std::u16string& text, std::u16string& selector, const std::u16string& property,
                        const std::u16string& value);

// The change SetStyle would make, as one span of the old text: [position, position + removed) is
// replaced by `inserted` (0-based). `changed` is false when the text stays as it is.
struct TextEdit {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::u16string inserted;
    bool changed = false;
};

// SetStyle's rules, but `text` is left untouched and the change is described instead.
TextEdit SetStyleEdit(const std::u16string& text, std::u16string& selector, const std::u16string& property,
                      const std::u16string& value);

// The value of `property` in the block of `selector`, trimmed of spaces and tabs, or "" when there is none.
// The result is also left in `text`.
std::u16string GetStyleValue(std::u16string& text, std::u16string& selector, const std::u16string& property);

// "#RRGGBB" for a colour number with red in the lowest byte. Leaves `color` holding color / 16,777,216.
std::u16string ColorToHex(std::uint32_t& color);

} // namespace mdlCSS
