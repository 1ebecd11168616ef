// Long lines: a minified sheet is one line of megabytes, which no text box lays out quickly. These find such a
// line and break it where the sheet's own structure allows, changing nothing but blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace css {

// A line longer than this many characters is more than a text box lays out quickly on every change: the open
// offers to format such a line, and the find bar counts the matches in it without marking them.
constexpr std::size_t tooLongLine = 20000;

// The length of the longest line of `text` in characters, its line end (CR LF, CR or LF) not counted.
std::size_t longestLine(std::u16string_view text);

// `text` with every line longer than `longerThan` characters broken as the scanner reads it: a line break after
// each "{", ";" and "}" and before each "}", and each new line indented by two spaces per open block. The blanks
// (spaces and tabs) at a break are dropped; nothing else changes: no character inside a comment, a string or a
// value, and no line that is not too long. Line breaks inserted are CR LF.
std::u16string formatLongLines(std::u16string_view text, std::size_t longerThan);

} // namespace css
