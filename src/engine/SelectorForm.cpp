#include "engine/SelectorForm.h"

#include "engine/Characters.h"

namespace mdlCSS {
namespace {

using css::chars::isNameCharacter;
using css::chars::isWhite;
using css::chars::lowered;

constexpr bool isCombinator(char16_t c) {
    return c == u'>' || c == u'+' || c == u'~';
}
constexpr bool isAttributeOperator(char16_t c) {
    return c == u'=' || c == u'~' || c == u'|' || c == u'^' || c == u'$' || c == u'*';
}

// Writes the rest of the string whose opening quote stands at `i` (already written), escapes as they are, up to
// and with its closing quote; `i` is left on that quote (or at the end).
template <class Out> bool copyString(std::u16string_view member, std::size_t& i, Out& out) {
    const char16_t quote = member[i];
    const std::size_t n = member.size();
    for (++i; i < n; ++i) {
        const char16_t d = member[i];
        if (!out(d)) {
            return false;
        }
        if (d == u'\\' && i + 1 < n) {
            if (!out(member[++i])) {
                return false;
            }
        } else if (d == quote) {
            break;
        }
    }
    return true;
}

// Follows the attribute brackets and parentheses that `c` opens or closes, and whether an attribute's value
// has begun.
void trackNesting(char16_t c, std::size_t& brackets, std::size_t& parens, bool& inValue) {
    if (c == u'[') {
        ++brackets;
        inValue = false;
    } else if (c == u']') {
        if (brackets > 0) {
            --brackets;
        }
        inValue = false;
    } else if (c == u'(') {
        ++parens;
    } else if (c == u')' && parens > 0) {
        --parens;
    } else if (c == u'=' && brackets > 0) {
        inValue = true;
    }
}

// Writes the form of `member` into `out`, one character at a time; `out` returns false to stop early.
template <class Out> bool writeForm(std::u16string_view member, Out&& out) {
    const std::size_t n = member.size();
    char16_t last = 0;        // the last character written, 0 at the start
    bool space = false;       // blanks stood since then
    std::size_t brackets = 0; // open "[": attribute selectors
    std::size_t parens = 0;   // open "("
    bool inValue = false;     // inside brackets, after the operator
    bool foldName = false;    // the name being written is lower-cased
    bool inName = false;

    const auto noSpaceAfter = [&](char16_t c) {
        return c == 0 || isCombinator(c) || c == u'(' || c == u'[' || c == u',' ||
               (brackets > 0 && isAttributeOperator(c));
    };
    const auto put = [&](char16_t c, bool spaceCounts) {
        if (space && spaceCounts && !noSpaceAfter(last)) {
            if (!out(u' ')) {
                return false;
            }
        }
        space = false;
        last = c;
        return out(c);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = member[i];
        if (isWhite(c) || (c == u'/' && i + 1 < n && member[i + 1] == u'*')) {
            if (!isWhite(c)) { // a comment stands for a blank
                const std::size_t close = member.find(u"*/", i + 2);
                i = close == std::u16string_view::npos ? n : close + 1;
            }
            space = true;
            inName = false;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            if (!put(c, true)) {
                return false;
            }
            if (!copyString(member, i, out)) {
                return false;
            }
            last = c;
            inName = false;
            continue;
        }
        if (c == u'\\') {
            // An escape is part of a name and is compared exactly, as is the character it escapes.
            if (!put(c, true) || (i + 1 < n && !out(member[++i]))) {
                return false;
            }
            if (i < n) {
                last = member[i];
            }
            inName = true;
            continue;
        }
        if (isNameCharacter(c)) {
            if (!inName) {
                // What stands before a name says what it names: after "." or "#" a class or id, after "=" in
                // brackets an attribute value; elsewhere an element, pseudo-class or attribute name.
                foldName = !(last == u'.' || last == u'#' || (brackets > 0 && inValue)) || (space && brackets == 0);
                inName = true;
            }
            if (!put(foldName ? lowered(c) : c, true)) {
                return false;
            }
            continue;
        }
        inName = false;
        const bool closes =
            c == u')' || c == u']' || c == u',' || isCombinator(c) || (brackets > 0 && isAttributeOperator(c));
        trackNesting(c, brackets, parens, inValue);
        if (!put(c, !closes)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::u16string selectorForm(std::u16string_view member) {
    std::u16string form;
    form.reserve(member.size());
    writeForm(member, [&form](char16_t c) {
        form += c;
        return true;
    });
    return form;
}

bool hasSelectorForm(std::u16string_view member, std::u16string_view form) {
    std::size_t at = 0;
    const bool whole = writeForm(member, [&](char16_t c) { return at < form.size() && form[at++] == c; });
    return whole && at == form.size();
}

std::vector<std::u16string> selectorListForm(std::u16string_view list) {
    std::vector<std::u16string> members;
    std::size_t depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        const char16_t c = i < list.size() ? list[i] : u',';
        if (c == u'"' || c == u'\'') {
            const std::size_t close = list.find(c, i + 1);
            i = close == std::u16string_view::npos ? list.size() - 1 : close;
        } else if (c == u'/' && i + 1 < list.size() && list[i + 1] == u'*') {
            const std::size_t close = list.find(u"*/", i + 2);
            i = close == std::u16string_view::npos ? list.size() - 1 : close + 1;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if ((c == u')' || c == u']') && depth > 0) {
            --depth;
        } else if (c == u',' && (depth == 0 || i == list.size())) {
            members.push_back(selectorForm(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    return members;
}

} // namespace mdlCSS
