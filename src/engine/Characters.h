// The classes of characters the engine reads a sheet by. Only ASCII letters fold: CSS keywords and HTML element
// names are ASCII, and folding more would make names equal that a browser keeps apart.
#pragma once

namespace css::chars {

constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

constexpr bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

constexpr bool isWhite(char16_t c) {
    return isBlank(c) || isLineBreak(c);
}

// A character of an identifier: letters, digits, "-", "_" and everything beyond ASCII.
constexpr bool isNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
           c >= 0x80;
}

constexpr char16_t lowered(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

} // namespace css::chars
