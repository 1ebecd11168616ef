/*
 * Answers questions about a style sheet by running locate() on the text and turning its zero-based
 * offsets into what callers get: one-based positions with 0 for nothing found, a value, or a
 * description of where a value comes from. The caller's selector is trimmed in place first,
 * because locate() needs it trimmed and not empty.
 */
#include "engine/Locator.h"
#include "engine/mdlCSS.h"

namespace mdlCSS {
namespace {

// CR LF, CR and LF each end a line.
std::size_t lineOf(std::u16string_view t, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (t[i] == u'\n' || (t[i] == u'\r' && (i + 1 >= t.size() || t[i + 1] != u'\n'))) {
            ++line;
        }
    }
    return line;
}

std::u16string runTogether(std::u16string_view list) {
    std::u16string out;
    bool white = false;
    for (const char16_t c : list) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            white = true;
            continue;
        }
        // The space is written just before the next character, so blanks at either end leave none.
        if (white && !out.empty()) {
            out += u' ';
        }
        white = false;
        out += c;
    }
    return out;
}

} // namespace

Pos FindSelector(const std::u16string& text, std::u16string& selector) {
    trimSpaces(selector);
    if (selector.empty()) {
        return 0;
    }
    // With no property nothing applies, so the target is the last block whose list is the selector
    // alone; a selector found just in longer lists gives 0.
    const Location location = locate(text, selector, u"");
    return location.target == npos ? 0 : location.blocks[location.target].member + 1;
}

Pos FindProperty(const std::u16string& text, std::u16string& selector, const std::u16string& property) {
    trimSpaces(selector);
    if (selector.empty() || property.empty()) {
        return 0;
    }
    const Location location = locate(text, selector, property);
    const css::Declaration* d = location.applyingDeclaration();
    return d == nullptr ? 0 : d->nameBegin + 1;
}

std::u16string GetStyleValue(std::u16string& text, std::u16string& selector, const std::u16string& property) {
    trimSpaces(selector);
    const css::Declaration* d = nullptr;
    // Declared out here because d points into its blocks.
    Location location;
    if (!selector.empty() && !property.empty()) {
        location = locate(text, selector, property);
        d = location.applyingDeclaration();
    }
    if (d == nullptr) {
        // The caller's text is overwritten either way, with the value or with nothing.
        text.clear();
        return text;
    }
    text = text.substr(d->valueBegin, d->valueEnd - d->valueBegin);
    return text;
}

ValueSource findValueSource(std::u16string_view text, std::u16string& selector, const std::u16string& property) {
    trimSpaces(selector);
    ValueSource source;
    if (selector.empty() || property.empty()) {
        return source;
    }
    const Location location = locate(text, selector, property);
    const css::Declaration* d = location.applyingDeclaration();
    if (d == nullptr) {
        return source;
    }
    source.value = text.substr(d->valueBegin, d->valueEnd - d->valueBegin);
    // When an edit would go to the block that already supplies the value, the source stays
    // unmarked. With "a, b {...}" applying, the target is a later block or none, so the list and
    // line are reported.
    if (location.applyingBlock == location.target) {
        return source;
    }
    const SheetBlock& block = location.blocks[location.applyingBlock];
    source.elsewhere = true;
    source.selectorList = runTogether(text.substr(block.listBegin, block.listEnd - block.listBegin));
    source.line = lineOf(text, d->nameBegin);
    return source;
}

} // namespace mdlCSS
