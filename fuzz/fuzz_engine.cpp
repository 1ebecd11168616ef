// libFuzzer target for the style-sheet text engine.
//
// The input is read as four fields separated by NUL bytes: text, selector, property and value. Bytes below 0x80
// are characters as they stand; a byte from 0x80 up takes the next byte with it and makes any UTF-16 code unit.
// The scanner runs over the text with and without its vectorised stop search, which must agree, and passing
// over blocks must end where reading them does, and skimming over items must find what reading them does. All the
// operations run on the fields as given and must not crash; setStyleEdit must describe what SetStyle does, and a
// value of letters and digits added at the end of the text given must read back as that value. Then the
// remaining bytes drive a series of edits that start from the empty text, so that the text is one the engine wrote;
// after each edit that sets a value of letters and digits, reading it back must give that value. The same bytes
// drive a sequence of calls and outside edits on the text given, where every call must give with the readings the
// engine keeps between calls what it gives reading from scratch.
#include "engine/CssScanner.h"
#include "engine/KeptReading.h"
#include "engine/Locator.h"
#include "engine/StopIndex.h"
#include "engine/mdlCSS.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return at_ >= size_; }
    std::uint8_t byte() { return atEnd() ? 0 : data_[at_++]; }

    std::u16string field() {
        std::u16string out;
        while (!atEnd()) {
            const std::uint8_t b = byte();
            if (b == 0) {
                break;
            }
            out += b < 0x80 ? char16_t(b) : char16_t(((b & 0x7F) << 8) | byte());
        }
        return out;
    }

    // A word of 1 to 8 characters from `alphabet`, spaces at its ends trimmed by the engine later.
    std::u16string word(std::u16string_view alphabet) {
        std::u16string out;
        const std::size_t length = 1 + byte() % 8;
        for (std::size_t i = 0; i < length; ++i) {
            out += alphabet[byte() % alphabet.size()];
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The scanner with the vectorised stop search yields exactly what the plain one does, and every token lies in
// the text, in order.
void scanBothWays(const std::u16string& text) {
    css::CssScanner fast(text, {}, true);
    css::CssScanner plain(text, {}, false);
    css::Token a{};
    css::Token b{};
    std::size_t last = 0;
    for (;;) {
        const bool more = fast.next(a);
        check(more == plain.next(b));
        if (!more) {
            break;
        }
        check(a.kind == b.kind && a.begin == b.begin && a.end == b.end && a.depth == b.depth);
        check(a.begin >= last && a.begin <= a.end && a.end <= text.size());
        last = a.begin;
    }
    check(fast.state() == plain.state());
}

bool sameName(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Passing over a top-level block ends where reading every token of it does, and the reading goes on the same.
void skipLikeReading(const std::u16string& text) {
    struct Read {
        css::Token token;
        std::size_t depth;
    };
    std::vector<Read> all;
    css::CssScanner reader(text);
    css::Token token{};
    while (reader.next(token)) {
        all.push_back({token, token.depth});
    }
    css::CssScanner skipper(text);
    std::size_t j = 0;
    while (skipper.next(token)) {
        check(j < all.size() && all[j].token.kind == token.kind && all[j].token.begin == token.begin &&
              all[j].token.end == token.end);
        if (token.kind != css::TokenKind::BlockOpen) {
            ++j;
            continue;
        }
        const std::size_t inside = all[j].depth;
        std::size_t m = j + 1;
        while (m < all.size() && !(all[m].token.kind == css::TokenKind::BlockClose && all[m].depth + 1 == inside)) {
            ++m;
        }
        const std::size_t close = skipper.skipBlock();
        check(close == (m < all.size() ? all[m].token.begin : css::CssScanner::npos));
        j = m + 1;
    }
    check(j >= all.size());
    check(skipper.state() == reader.state());
}

// Skimming over the items that cannot be the selector's finds exactly what reading every item does, and the
// vectorised searches for a piece of text and for the end of a string and the vectorised brace marks find what
// the plain ones do.
void skimLikeReading(const std::u16string& text, const std::u16string& selector, const std::u16string& property) {
    std::u16string s = selector;
    mdlCSS::trimSpaces(s);
    if (!s.empty()) {
        check(mdlCSS::locate(text, s, property, true) == mdlCSS::locate(text, s, property, false));
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'"' || text[at] == u'\'') {
            check(css::closingQuote(text, at, true) == css::closingQuote(text, at, false));
        }
    }
    if (!selector.empty()) {
        for (std::size_t from = 0; from <= text.size(); from += 1 + from / 2) {
            check(css::findFolded(text, from, selector, true) == css::findFolded(text, from, selector, false));
        }
        const std::u16string_view sought = std::u16string_view(selector).substr(0, css::StopIndex::longestSought);
        css::StopIndex::BraceStretch fast;
        css::StopIndex::BraceStretch plain;
        for (std::size_t base = 0; base < text.size(); base += css::StopIndex::stretch) {
            css::StopIndex::markBracesPlain(text, base, sought, plain);
            for (const int bits : {256, 512}) {
                css::StopIndex::markBracesVectorised(text, base, sought, fast, bits);
                check(fast == plain);
            }
        }
    }
}

// A value of letters and digits that the engine adds at the end of the text, in a block left open there or in a
// new block, reads back as that value: whatever strings, brackets, comments or blocks the text leaves open, the
// writer closes them first, for a browser and for the engine's own reading alike.
void readsBackWhatItWrote(const std::u16string& text, const std::u16string& selector, const std::u16string& property,
                          const std::u16string& value) {
    const auto plain = [](const std::u16string& word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        });
    };
    if (!plain(selector) || !plain(property) || !plain(value)) {
        return;
    }
    std::u16string s = selector;
    const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(text, s, property, value);
    if (!edit.changed || edit.removed != 0 || edit.position != text.size()) {
        return;
    }
    std::u16string t = text + edit.inserted;
    s = selector;
    const std::u16string read = mdlCSS::GetStyleValue(t, s, property);
    check(read == value || read == value + u" !important");
}

void driveAll(const std::u16string& text, const std::u16string& selector, const std::u16string& property,
              const std::u16string& value, std::uint32_t color) {
    std::u16string s = selector;
    const mdlCSS::Pos rule = mdlCSS::FindSelector(text, s);
    check(rule <= text.size());
    s = selector;
    const mdlCSS::Pos prop = mdlCSS::FindProperty(text, s, property);
    check(prop == 0 ||
          (prop + property.size() - 1 <= text.size() && sameName(text.substr(prop - 1, property.size()), property)));

    s = selector;
    const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(text, s, property, value);
    std::u16string t = text;
    s = selector;
    const std::u16string expected = mdlCSS::SetStyle(t, s, property, value);
    std::u16string applied = text;
    if (edit.changed) {
        check(edit.position + edit.removed <= text.size());
        applied.replace(edit.position, edit.removed, edit.inserted);
    }
    check(applied == expected && edit.changed == (expected != text));

    t = text;
    s = selector;
    std::u16string read = mdlCSS::GetStyleValue(t, s, property);
    check(read == t);
    s = selector;
    // The panel shows the value through findValueSource: it must read what GetStyleValue reads.
    check(mdlCSS::findValueSource(text, s, property).value == read);

    t = text;
    s = selector;
    check(mdlCSS::SetStyle(t, s, property, value) == t);
    t = text;
    s = selector;
    check(mdlCSS::SetStyle(t, s, property, u"") == t);
    check(t.size() <= text.size());

    readsBackWhatItWrote(text, selector, property, value);

    const std::u16string hex = mdlCSS::ColorToHex(color);
    check(hex.size() == 7 && hex[0] == u'#');
    check(color < 256);
}

constexpr std::u16string_view selectorCharacters = u"ABPabp019.#-_:>* ";
constexpr std::u16string_view propertyCharacters = u"abcor-12";
constexpr std::u16string_view valueCharacters = u"abzAZ09 #%.,()-!\"'";
constexpr std::u16string_view plainCharacters = u"abzAZ09";

void editFromEmpty(Input& in) {
    std::u16string text;
    while (!in.atEnd()) {
        std::u16string selector = in.word(selectorCharacters);
        const std::u16string property = in.word(propertyCharacters);
        const std::uint8_t kind = in.byte() % 4;
        if (kind == 0) {
            mdlCSS::SetStyle(text, selector, property, u"");
            continue;
        }
        const std::u16string value = in.word(kind == 1 ? valueCharacters : plainCharacters);
        mdlCSS::SetStyle(text, selector, property, value);
        if (kind == 1 || selector.empty()) {
            continue;
        }
        std::u16string copy = text;
        std::u16string again = selector;
        // A value written outside the declaration that applies keeps that declaration's "!important".
        const std::u16string read = mdlCSS::GetStyleValue(copy, again, property);
        check(read == value || read == value + u" !important");
    }
}

template <class Operation> auto freshly(Operation&& operation) {
    const mdlCSS::kept::Suspension fresh;
    return operation();
}

// An edit from outside the engine, as typing in the text box makes: a few characters that may open or close
// strings, comments and blocks, the removal of a few, or one character typed over another, which leaves the
// text as long as it was.
void editFromOutside(Input& in, std::u16string& text) {
    constexpr std::u16string_view pieces[] = {u"{",  u"}",  u"\"",  u"'",    u"/*", u"*/", u"/",
                                              u"*",  u"\\", u"@a ", u";",    u":",  u"(",  u")",
                                              u"\r", u"\n", u" ",   u"\r\n", u"b",  u".t", u"color:red;"};
    const std::size_t at = text.empty() ? 0 : in.byte() * text.size() / 256;
    const std::uint8_t kind = in.byte();
    const std::u16string_view piece = pieces[kind / 4 % std::size(pieces)];
    if (kind % 4 == 0) {
        text.erase(at, 1 + kind / 4 % 4);
    } else if (kind % 4 == 1 && at < text.size()) {
        text[at] = piece.front();
    } else {
        text.insert(at, piece);
    }
}

// A sequence of the panel's calls and outside edits, each call made with what the engine keeps of the texts it
// read before and again from scratch: both must give the same. The edits of setStyleEdit and SetStyle are taken
// into the text, as the panel takes them, so that the next call reads the text the engine's last edit made.
void keptLikeFresh(Input& in, std::u16string text) {
    constexpr std::u16string_view selectors[] = {u".target", u"a", u".t", u"h1", u".target a", u"*", u".t, a"};
    constexpr std::u16string_view properties[] = {u"color", u"margin", u"COLOR"};
    constexpr std::u16string_view values[] = {u"blue", u"",  u"1px", u"red !important", u"\"x\"", u"a/*b*/", u"1\r\n2",
                                              u"x;y",  u"{", u"}"};
    // A name of the input's own now and then, so that the sequence also edits what the random text holds.
    const std::u16string ownSelector = in.field();
    const std::u16string ownProperty = in.field();
    for (int step = 0; step < 64 && !in.atEnd(); ++step) {
        const std::uint8_t kind = in.byte();
        const std::uint8_t pick = in.byte();
        const std::u16string selector(pick % 8 == 7 ? std::u16string_view(ownSelector)
                                                    : selectors[pick % std::size(selectors)]);
        const std::uint8_t pickProperty = in.byte();
        const std::u16string property(pickProperty % 4 == 3 ? std::u16string_view(ownProperty)
                                                            : properties[pickProperty % std::size(properties)]);
        const std::u16string value(values[in.byte() % std::size(values)]);
        std::u16string s = selector;
        switch (kind % 6) {
        case 0: {
            const mdlCSS::TextEdit fresh = freshly([&] {
                std::u16string f = selector;
                return mdlCSS::setStyleEdit(text, f, property, value);
            });
            const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(text, s, property, value);
            check(edit.changed == fresh.changed && edit.position == fresh.position && edit.removed == fresh.removed &&
                  edit.inserted == fresh.inserted);
            if (edit.changed) {
                text.replace(edit.position, edit.removed, edit.inserted);
            }
            break;
        }
        case 1: {
            std::u16string f = text;
            const std::u16string fresh = freshly([&] {
                std::u16string fs = selector;
                return mdlCSS::SetStyle(f, fs, property, value);
            });
            check(mdlCSS::SetStyle(text, s, property, value) == fresh && text == fresh);
            break;
        }
        case 2: {
            const mdlCSS::ValueSource fresh = freshly([&] {
                std::u16string f = selector;
                return mdlCSS::findValueSource(text, f, property);
            });
            const mdlCSS::ValueSource source = mdlCSS::findValueSource(text, s, property);
            check(source.value == fresh.value && source.elsewhere == fresh.elsewhere &&
                  source.selectorList == fresh.selectorList && source.line == fresh.line);
            break;
        }
        case 3: {
            std::u16string f = text;
            const std::u16string fresh = freshly([&] {
                std::u16string fs = selector;
                return mdlCSS::GetStyleValue(f, fs, property);
            });
            std::u16string t = text;
            check(mdlCSS::GetStyleValue(t, s, property) == fresh);
            break;
        }
        case 4: {
            const auto fresh = freshly([&] {
                std::u16string f = selector;
                const mdlCSS::Pos rule = mdlCSS::FindSelector(text, f);
                f = selector;
                return std::pair(rule, mdlCSS::FindProperty(text, f, property));
            });
            const mdlCSS::Pos rule = mdlCSS::FindSelector(text, s);
            s = selector;
            check(rule == fresh.first && mdlCSS::FindProperty(text, s, property) == fresh.second);
            break;
        }
        default:
            editFromOutside(in, text);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mdlCSS::kept::forget(); // each input runs as from the program's start, whatever ran before it
    Input in(data, size);
    const std::u16string text = in.field();
    const std::u16string selector = in.field();
    const std::u16string property = in.field();
    const std::u16string value = in.field();
    std::uint32_t color = 0;
    for (int i = 0; i < 4; ++i) {
        color = color << 8 | in.byte();
    }
    scanBothWays(text);
    skipLikeReading(text);
    skimLikeReading(text, selector, property);
    driveAll(text, selector, property, value, color);
    Input commands = in;
    editFromEmpty(in);
    keptLikeFresh(commands, text);
    return 0;
}
