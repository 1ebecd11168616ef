/*
 * Splits a line of CSS into typed spans for colouring and turns colour text into a QColor.
 * classifyLine takes tokens from the scanner and appends a span for most kinds, but hands Value
 * tokens to ValueReader, which looks inside them for numbers, colours, strings and !important. Hex
 * colours found there go through cssColor, while colour functions and names go straight to the
 * helpers that cssColor also uses. Text that is no colour gives an invalid QColor, which callers
 * test with isValid. The packed state passed in and returned is the only thing carried from one
 * line to the next.
 */
#include "CssClasses.h"

#include "engine/CssScanner.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel::ui {

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHexDigit(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
// A hyphen counts, so "-webkit-box" and "--accent" are each one name. Everything from 0x80 up
// counts too, surrogate halves included, so a character made of two UTF-16 units never splits a
// name.
bool isNameStart(char16_t c) {
    return isAsciiLetter(c) || c == u'-' || c == u'_' || c >= 0x80;
}
bool isNameCharacter(char16_t c) {
    return isNameStart(c) || isDigit(c);
}
char16_t lowered(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}
// Only `text` is lowered, and only its ASCII letters, so `lowerCase` must already be in lower case
// or nothing with a capital in it can match.
bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lowerCase) {
    return text.size() == lowerCase.size() && std::equal(text.begin(), text.end(), lowerCase.begin(),
                                                         [](char16_t a, char16_t b) { return lowered(a) == b; });
}

// The length of the number at `at` ("12", "-.5", "1e3"), 0 when none stands there.
std::size_t numberLength(std::u16string_view text, std::size_t at) {
    std::size_t i = at;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    bool digits = i > digitsStart;
    // The point belongs to the number only when a digit follows: "12." has length 2, while ".5" is
    // a number although no digit stands before the point.
    if (i + 1 < text.size() && text[i] == u'.' && isDigit(text[i + 1])) {
        i += 2;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        digits = true;
    }
    if (!digits)
        return 0;
    // The exponent is tried on a separate index and taken only if it has a digit. In "2em" the "e"
    // is left alone, so the length is 1 and "em" remains as the unit; "1e-3" gives 4.
    if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    return i - at;
}

// Returns `at` itself when no name character stands there. The result is an index into `text`, so
// callers cut the line with substr(0, end), which keeps indices equal to those of the line while
// stopping at `end`.
std::size_t nameEnd(std::u16string_view text, std::size_t at) {
    while (at < text.size() && isNameCharacter(text[at]))
        ++at;
    return at;
}

struct Argument {
    double number = 0;
    bool percent = false;

    // The argument as a share of 0..1, where `full` is the number that stands for all of it.
    double share(double full) const { return std::clamp(percent ? number / 100.0 : number / full, 0.0, 1.0); }
};

// The numbers of a colour function's arguments ("0, 128, 0", "120deg 50% 25% / 0.5"); none when one is no number.
std::optional<std::vector<Argument>> functionArguments(std::u16string_view inside) {
    std::vector<Argument> arguments;
    std::size_t i = 0;
    while (i < inside.size()) {
        const char16_t c = inside[i];
        // Separators are skipped alike, so the comma and the space forms give the same list:
        // "120deg 50% 25% / 0.5" becomes 120, 50%, 25% and 0.5. Empty text gives an empty list,
        // not nullopt; the count check in colorFunction turns it down.
        if (c == u' ' || c == u',' || c == u'/' || c == u'\t') {
            ++i;
            continue;
        }
        const std::size_t length = numberLength(inside, i);
        if (length == 0)
            return std::nullopt;
        Argument argument;
        bool ok = false;
        argument.number = QStringView(inside.substr(i, length)).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        i += length;
        if (i < inside.size() && inside[i] == u'%') {
            argument.percent = true;
            ++i;
        } else {
            i = nameEnd(inside, i); // "deg": a unit the colour does without
        }
        arguments.push_back(argument);
    }
    return arguments;
}

QColor colorFunction(std::u16string_view name, std::u16string_view inside) {
    const auto arguments = functionArguments(inside);
    if (!arguments || arguments->size() < 3 || arguments->size() > 4)
        return {};
    const auto& a = *arguments;
    // A missing fourth argument means opaque. With a full value of 1.0, "0.5" and "50%" both give
    // 0.5.
    const auto alpha = static_cast<float>(a.size() == 4 ? a[3].share(1.0) : 1.0);
    // Each channel is a share of 255: "128" gives about 0.502 and "50%" gives 0.5, while 300 is
    // clamped to 1.
    if (equalsIgnoringCase(name, u"rgb") || equalsIgnoringCase(name, u"rgba"))
        return QColor::fromRgbF(static_cast<float>(a[0].share(255.0)), static_cast<float>(a[1].share(255.0)),
                                static_cast<float>(a[2].share(255.0)), alpha);
    if (equalsIgnoringCase(name, u"hsl") || equalsIgnoringCase(name, u"hsla")) {
        if (a[0].percent)
            return {};
        // Brings the hue into one turn, as fromHslF wants 0..1. fmod keeps the sign, so -120 stays
        // -120, becomes 240 after adding 360, and the outer fmod leaves it; 480 goes to 120, then
        // 480, then 120 again.
        const double hue = std::fmod(std::fmod(a[0].number, 360.0) + 360.0, 360.0);
        return QColor::fromHslF(static_cast<float>(hue / 360.0), static_cast<float>(a[1].share(100.0)),
                                static_cast<float>(a[2].share(100.0)), alpha);
    }
    return {};
}

bool isColorFunction(std::u16string_view name) {
    return equalsIgnoringCase(name, u"rgb") || equalsIgnoringCase(name, u"rgba") || equalsIgnoringCase(name, u"hsl") ||
           equalsIgnoringCase(name, u"hsla");
}

// A colour name as the browser knows it; "transparent" has no colour to show.
QColor namedColor(std::u16string_view word) {
    // The letters-only test keeps out "#" forms, which QColor::fromString would also accept; those
    // belong to cssColor.
    if (equalsIgnoringCase(word, u"transparent") || word.size() < 3 ||
        !std::all_of(word.begin(), word.end(), isAsciiLetter))
        return {};
    return QColor::fromString(QStringView(word));
}

class ValueReader {
public:
    ValueReader(std::u16string_view line, std::vector<ClassSpan>& spans) : line_(line), spans_(spans) {}

    // Classes inside one piece of a value, over the Value span laid down first.
    void read(std::size_t begin, std::size_t end) {
        add(begin, end, CssClass::Value);
        std::size_t i = begin;
        // Each helper returns an index beyond the one it was given, and none beyond `end`; the
        // loop relies on this to finish and to stay inside the piece.
        while (i < end) {
            const char16_t c = line_[i];
            if (c == u'!') {
                i = important(i, end);
            } else if (c == u'#') {
                i = hashColor(i, end);
            } else if (numberLength(line_.substr(0, end), i) > 0 && (i == begin || !isNameCharacter(line_[i - 1]))) {
                i = number(i, end);
            } else if (isNameStart(c)) {
                i = word(i, end);
            } else {
                ++i;
            }
        }
    }

private:
    void add(std::size_t begin, std::size_t end, CssClass kind, const QColor& color = {}) {
        spans_.push_back({static_cast<int>(begin), static_cast<int>(end - begin), kind, color});
    }

    std::size_t important(std::size_t at, std::size_t end) {
        std::size_t i = at + 1;
        while (i < end && (line_[i] == u' ' || line_[i] == u'\t'))
            ++i;
        const std::size_t wordEnd = nameEnd(line_.substr(0, end), i);
        if (equalsIgnoringCase(line_.substr(i, wordEnd - i), u"important")) {
            add(at, wordEnd, CssClass::Important);
            return wordEnd;
        }
        // Only the "!" is passed over, so whatever follows it is read as an ordinary part of the
        // value.
        return at + 1;
    }

    std::size_t hashColor(std::size_t at, std::size_t end) {
        std::size_t i = at + 1;
        while (i < end && isHexDigit(line_[i]))
            ++i;
        const std::size_t digits = i - at - 1;
        // The hex digits must be the whole word: "#abcx" has three of them but gets no colour.
        const bool wordEnds = i == end || !isNameCharacter(line_[i]);
        if (wordEnds && (digits == 3 || digits == 4 || digits == 6 || digits == 8)) {
            const QColor color = cssColor(line_.substr(at, i - at));
            if (color.isValid())
                add(at, i, CssClass::ColorValue, color);
        }
        // Skips the rest of the word too, so that in "#xred" or "#1234567" no part is read again
        // as a name or number.
        return std::max(i, nameEnd(line_.substr(0, end), i));
    }

    std::size_t number(std::size_t at, std::size_t end) {
        std::size_t i = at + numberLength(line_.substr(0, end), at);
        // The unit goes into the number's span: "50%" and "12px" are each one span.
        if (i < end && line_[i] == u'%')
            ++i;
        else
            i = nameEnd(line_.substr(0, end), i);
        add(at, i, CssClass::Number);
        return i;
    }

    std::size_t word(std::size_t at, std::size_t end) {
        const std::size_t wordEnd = nameEnd(line_.substr(0, end), at);
        const std::u16string_view name = line_.substr(at, wordEnd - at);
        if (wordEnd < end && line_[wordEnd] == u'(') {
            // This is the first closing parenthesis, not the matching one. For "rgb(var(--x), 0,
            // 0)" the inside is "var(--x", which yields no colour, so reading goes on with the
            // arguments.
            const std::size_t close = line_.substr(0, end).find(u')', wordEnd);
            const std::size_t functionEnd = close == std::u16string_view::npos ? end : close + 1;
            // The whole address is one string, so a word in it such as "red" in url(red.png) is
            // not marked as a colour. Without a closing parenthesis it runs to the end of the
            // piece.
            if (equalsIgnoringCase(name, u"url")) {
                add(at, functionEnd, CssClass::String);
                return functionEnd;
            }
            if (isColorFunction(name) && close != std::u16string_view::npos) {
                const QColor color = colorFunction(name, line_.substr(wordEnd + 1, close - wordEnd - 1));
                if (color.isValid()) {
                    add(at, functionEnd, CssClass::ColorValue, color);
                    return functionEnd;
                }
            }
            return wordEnd + 1; // the arguments are read as values of their own
        }
        const QColor color = namedColor(name);
        if (color.isValid() && (at == 0 || line_[at - 1] != u'-'))
            add(at, wordEnd, CssClass::ColorValue, color);
        return wordEnd;
    }

    // A view and a reference, not copies: the line's text and the list must outlive the reader.
    std::u16string_view line_;
    std::vector<ClassSpan>& spans_;
};

} // namespace

// `state` is a packed css::LineState and so is the result, so one line's result can be the next
// line's `state`. Spans are appended to `spans` without clearing it, with positions counted from
// the start of `line`.
int classifyLine(std::u16string_view line, int state, std::vector<ClassSpan>& spans) {
    const css::LineState start = css::LineState::unpack(state);
    // A prelude may go on from an earlier line, where no AtKeyword token comes first; the starting
    // mode then tells that it belongs to an at-rule and not to a selector.
    bool atPrelude = start.mode == css::ScanMode::AtPrelude || start.mode == css::ScanMode::GroupPrelude;
    css::CssScanner scanner(line, start);
    ValueReader values(line, spans);
    const auto add = [&spans](const css::Token& token, CssClass kind) {
        spans.push_back({static_cast<int>(token.begin), static_cast<int>(token.end - token.begin), kind, {}});
    };
    css::Token token{};
    while (scanner.next(token)) {
        switch (token.kind) {
        case css::TokenKind::Comment:
            add(token, CssClass::Comment);
            break;
        case css::TokenKind::String:
            add(token, CssClass::String);
            break;
        case css::TokenKind::AtKeyword:
            add(token, CssClass::AtRule);
            atPrelude = true;
            break;
        case css::TokenKind::Prelude:
            add(token, atPrelude ? CssClass::AtRule : CssClass::Selector);
            break;
        case css::TokenKind::Property:
            add(token, CssClass::Property);
            break;
        case css::TokenKind::Value:
            values.read(token.begin, token.end);
            break;
        // These end an at-rule's prelude, so the next Prelude token is a selector again, as for
        // the rules inside "@media print {".
        case css::TokenKind::BlockOpen:
        case css::TokenKind::BlockClose:
        case css::TokenKind::Semicolon:
            atPrelude = false;
            break;
        // No span, and `atPrelude` stays as it is, so the part of an at-rule's prelude after a
        // comma is still classed as AtRule.
        case css::TokenKind::Comma:
        case css::TokenKind::Colon:
            break;
        }
    }
    return scanner.state().pack();
}

// The text must be the bare colour: nothing is trimmed, so " red" gives an invalid colour.
QColor cssColor(std::u16string_view text) {
    if (text.empty())
        return {};
    if (text.front() == u'#') {
        const std::u16string_view digits = text.substr(1);
        if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
            return {};
        QString hex = QStringLiteral("#");
        if (digits.size() == 3 || digits.size() == 4) {
            for (const char16_t c : digits)
                hex += QString(2, QChar(c)); // "#abc" is "#aabbcc"
        } else if (digits.size() == 6 || digits.size() == 8) {
            hex += QStringView(digits);
        } else {
            return {};
        }
        // CSS writes the alpha last, Qt's name first.
        if (hex.size() == 9)
            hex = u'#' + hex.mid(7, 2) + hex.mid(1, 6);
        return QColor::fromString(hex);
    }
    const std::size_t open = text.find(u'(');
    // The last character is ")", so "(" stands before it and the length cannot go below zero: for
    // "rgb(1,2,3)" it is 10 - 3 - 2 = 5, which is "1,2,3".
    if (open != std::u16string_view::npos && text.back() == u')')
        return colorFunction(text.substr(0, open), text.substr(open + 1, text.size() - open - 2));
    return namedColor(text);
}

} // namespace quorvel::ui
