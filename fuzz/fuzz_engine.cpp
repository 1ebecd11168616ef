// libFuzzer target for the style-sheet text engine.
//
// The input is read as four fields separated by NUL bytes: text, selector, property and value. Bytes below 0x80
// are characters as they stand; a byte from 0x80 up takes the next byte with it and makes any UTF-16 code unit.
// The scanner runs over the text with and without its vectorised stop search, which must agree. All the
// operations run on the fields as given and must not crash; SetStyleEdit must describe what SetStyle does. Then the
// remaining bytes drive a series of edits that start from the empty text, so that the text is one the engine wrote;
// after each edit that sets a value of letters and digits, reading it back must give that value.
#include "engine/CssScanner.h"
#include "engine/mdlCSS.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
        check(a.kind == b.kind && a.begin == b.begin && a.end == b.end);
        check(a.begin >= last && a.begin <= a.end && a.end <= text.size());
        last = a.begin;
    }
    check(fast.state() == plain.state());
}

void driveAll(const std::u16string& text, const std::u16string& selector, const std::u16string& property,
              const std::u16string& value, std::uint32_t color) {
    std::u16string s = selector;
    const mdlCSS::Pos rule = mdlCSS::FindSelector(text, s);
    // Tabs around the selector count as spaces: what is found is the selector without them.
    const std::size_t first = s.find_first_not_of(u'\t');
    const std::u16string core =
        first == std::u16string::npos ? u"" : s.substr(first, s.find_last_not_of(u'\t') + 1 - first);
    check(rule == 0 || (rule <= text.size() && text.compare(rule - 1, core.size(), core) == 0));
    s = selector;
    const mdlCSS::Pos prop = mdlCSS::FindProperty(text, s, property);
    check(prop == 0 || (prop > rule && text.compare(prop - 1, property.size(), property) == 0));

    s = selector;
    const mdlCSS::TextEdit edit = mdlCSS::SetStyleEdit(text, s, property, value);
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

    t = text;
    s = selector;
    check(mdlCSS::SetStyle(t, s, property, value) == t);
    t = text;
    s = selector;
    check(mdlCSS::SetStyle(t, s, property, u"") == t);
    check(t.size() <= text.size());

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
        check(mdlCSS::GetStyleValue(copy, again, property) == value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    driveAll(text, selector, property, value, color);
    editFromEmpty(in);
    return 0;
}
