// The selectors that the selector box offers, and the descriptions shown for selector texts.
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// From the generator (tools/catalog). The original one-letter element names carry a leading space that belongs to
// the text: the box shows it and passes it on, and the rule writer trims it. The original rows also know texts the
// box does not offer ("A", "Font", "STRIKE", " Q", ...), which match when typed; the offered "EM" has no row. No row
// names the empty text, so an empty selector box matches nothing.
#include "catalog/generated/SelectorTable.inc"

bool names(const SelectorRow& row, Text selector) {
    return std::ranges::find(row.texts, selector) != row.texts.end();
}

bool isAsciiLetter(char16_t ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

bool isNameChar(char16_t ch) {
    return isAsciiLetter(ch) || (ch >= u'0' && ch <= u'9') || ch == u'-';
}

char16_t asciiLower(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
}

// The length of the element name at the start of a selector text (0 when it does not start with one).
std::size_t elementNameLength(Text text) {
    if (text.empty() || !isAsciiLetter(text.front()))
        return 0;
    std::size_t n = 1;
    while (n < text.size() && isNameChar(text[n]))
        ++n;
    return n;
}

// Element names compare without regard to ASCII case, as in HTML; what follows them compares exactly.
bool sameSelector(Text typed, Text rowText) {
    if (rowText.starts_with(u' '))
        rowText.remove_prefix(1);
    const std::size_t name = elementNameLength(typed);
    if (name == 0 || elementNameLength(rowText) != name || typed.substr(name) != rowText.substr(name))
        return false;
    for (std::size_t i = 0; i < name; ++i) {
        if (asciiLower(typed[i]) != asciiLower(rowText[i]))
            return false;
    }
    return true;
}

} // namespace

std::span<const Text> selectorItems() {
    return kSelectorItems;
}

std::span<const SelectorRow> selectorRows() {
    return kSelectorRows;
}

Text selectorDescription(Text selector) {
    if (selector.empty())
        return u"";
    auto row = std::ranges::find_if(kSelectorRows, [selector](const SelectorRow& r) { return names(r, selector); });
    if (row == kSelectorRows.end()) {
        row = std::ranges::find_if(kSelectorRows, [selector](const SelectorRow& r) {
            return std::ranges::any_of(r.texts, [selector](Text t) { return !t.empty() && sameSelector(selector, t); });
        });
    }
    return row == kSelectorRows.end() ? Text{u""} : row->description;
}

} // namespace catalog
