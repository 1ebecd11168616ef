#include "engine/Characters.h"
#include "engine/CssScanner.h"
#include "engine/KeptReading.h"
#include "engine/Locator.h"
#include "engine/mdlCSS.h"

#include <algorithm>
#include <vector>

namespace mdlCSS {
namespace {

using css::chars::isBlank;
using css::chars::isLineBreak;
using css::chars::isWhite;

using View = std::u16string_view;

bool endsWithLineBreak(View t) {
    return !t.empty() && isLineBreak(t.back());
}

// The length of the line break at `at` (CR LF, CR or LF), 0 when there is none.
std::size_t lineBreakAt(View t, std::size_t at) {
    if (at >= t.size() || !isLineBreak(t[at])) {
        return 0;
    }
    return t[at] == u'\r' && at + 1 < t.size() && t[at + 1] == u'\n' ? 2 : 1;
}

// The changes of one operation, each a span of the old text and what replaces it; they never overlap.
class Changes {
public:
    explicit Changes(View t) : t_(t) {}

    void replace(std::size_t at, std::size_t removed, std::u16string inserted) {
        spans_.push_back({at, removed, std::move(inserted)});
    }
    void insert(std::size_t at, std::u16string inserted) { replace(at, 0, std::move(inserted)); }

    // Drops the changes inside [from, to), which a larger one replaces.
    void dropWithin(std::size_t from, std::size_t to) {
        std::erase_if(spans_, [&](const Span& s) { return s.at >= from && s.at + s.removed <= to; });
    }

    // Whether anything in [from, to) is left that is not blank and not removed.
    bool onlyWhiteLeft(std::size_t from, std::size_t to) const {
        std::vector<const Span*> inside;
        for (const Span& s : spans_) {
            if (s.at >= from && s.at < to) {
                inside.push_back(&s);
            }
        }
        std::sort(inside.begin(), inside.end(), [](const Span* a, const Span* b) { return a->at < b->at; });
        std::size_t i = from;
        for (const Span* s : inside) {
            for (; i < s->at; ++i) {
                if (!isWhite(t_[i])) {
                    return false;
                }
            }
            if (std::any_of(s->inserted.begin(), s->inserted.end(), [](char16_t c) { return !isWhite(c); })) {
                return false;
            }
            i = std::max(i, s->at + s->removed);
        }
        for (; i < to; ++i) {
            if (!isWhite(t_[i])) {
                return false;
            }
        }
        return true;
    }

    // All of them as one span, as small as the text allows.
    TextEdit combined() {
        TextEdit edit;
        if (spans_.empty()) {
            return edit;
        }
        std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
        const std::size_t from = spans_.front().at;
        std::size_t cursor = from;
        std::u16string inserted;
        for (const Span& s : spans_) {
            inserted.append(t_.substr(cursor, s.at - cursor));
            inserted += s.inserted;
            cursor = s.at + s.removed;
        }
        const View removed = t_.substr(from, cursor - from);
        std::size_t prefix = 0;
        while (prefix < removed.size() && prefix < inserted.size() && removed[prefix] == inserted[prefix]) {
            ++prefix;
        }
        std::size_t suffix = 0;
        while (suffix < removed.size() - prefix && suffix < inserted.size() - prefix &&
               removed[removed.size() - 1 - suffix] == inserted[inserted.size() - 1 - suffix]) {
            ++suffix;
        }
        edit.position = from + prefix;
        edit.removed = removed.size() - prefix - suffix;
        edit.inserted = inserted.substr(prefix, inserted.size() - prefix - suffix);
        edit.changed = edit.removed != 0 || !edit.inserted.empty();
        return edit;
    }

private:
    struct Span {
        std::size_t at;
        std::size_t removed;
        std::u16string inserted;
    };
    View t_;
    std::vector<Span> spans_;
};

// Where a value written in place of `d`'s ends: after its last piece, and after the blanks that follow it when
// nothing but the declaration's end or a line break comes after them.
std::size_t valueWriteEnd(View t, const css::Declaration& d) {
    std::size_t end = d.valueEnd;
    while (end < d.end && isBlank(t[end])) {
        ++end;
    }
    return end == d.end || isLineBreak(t[end]) ? end : d.valueEnd;
}

void replaceValue(Changes& changes, View t, const css::Declaration& d, View value) {
    std::u16string written = u" ";
    written += value;
    const std::size_t from = d.colon + 1;
    changes.replace(from, valueWriteEnd(t, d) - from, std::move(written));
}

std::u16string declarationLine(View property, View value) {
    std::u16string line = u"  ";
    line += property;
    line += u" : ";
    line += value;
    line += u";\r\n";
    return line;
}

// What a browser's reader has open at the end of the text, read from `from` (an item's start, where nothing is
// open), where that differs from the engine's reading: a bracket stays open over lines and over ";", a quote
// without its closing quote runs to its line end (a bad string: what follows on the line is its own) and leaves
// the declaration to run to the next ";", an unquoted "url(" runs to its ")", and "/*" is a comment anywhere.
// A declaration added at the end of the text lands where the browser reads it only after all of that is closed.
class OpenTail {
public:
    OpenTail(View t, std::size_t from, std::size_t probe) : t_(t), probe_(probe) { read(from); }

    // What closes, innermost first, the comment, string or url open at the end and the brackets open in the
    // innermost block there (that block's own braces and those around it are the engine's to count).
    std::u16string closing() const {
        std::u16string closing;
        if (mode_ == Mode::Comment) {
            closing += u"*/";
        } else if (mode_ == Mode::String) {
            closing += quote_;
        } else if (mode_ == Mode::Url) {
            closing += u')';
        }
        for (auto c = open_.rbegin(); c != open_.rend() && *c != u'}'; ++c) {
            closing += *c;
        }
        return closing;
    }
    bool inString() const { return mode_ == Mode::String; }
    bool inComment() const { return mode_ == Mode::Comment; }
    // Whether the text ends with a backslash that would escape what comes right after it.
    bool endsInEscape() const { return pendingEscape_; }
    // Whether the block's own item under way at the end holds something, so that it needs a ";" to end.
    bool itemUnderWay() const { return underWay_; }
    // Whether `probe` stood where nothing was open (no comment, string, url or bracket).
    bool clearAtProbe() const { return clearAtProbe_; }
    // Whether a new item could begin at `probe`: nothing open, and the item before it ended.
    bool itemStartsAtProbe() const { return clearAtProbe_ && !underWayAtProbe_; }

private:
    enum class Mode : std::uint8_t { Normal, Comment, String, Url };

    void read(std::size_t from) {
        const std::size_t n = t_.size();
        std::size_t i = from;
        while (i < n) {
            if (i >= probe_ && !probed_) {
                probed_ = true;
                clearAtProbe_ = mode_ == Mode::Normal && open_.empty();
                underWayAtProbe_ = underWay_;
            }
            i = step(i);
        }
        if (!probed_) {
            clearAtProbe_ = mode_ == Mode::Normal && open_.empty();
            underWayAtProbe_ = underWay_;
        }
    }

    // Reads the character at `i` (and what it takes along) and returns where to go on.
    std::size_t step(std::size_t i) {
        const std::size_t n = t_.size();
        const char16_t c = t_[i];
        switch (mode_) {
        case Mode::Comment:
            if (c == u'*' && i + 1 < n && t_[i + 1] == u'/') {
                mode_ = Mode::Normal;
                return i + 2;
            }
            return i + 1;
        case Mode::String:
            if (c == quote_) {
                mode_ = Mode::Normal;
            } else if (isLineBreak(c)) {
                mode_ = Mode::Normal; // a bad string; the line break is read as itself
                return i;
            } else if (c == u'\\') {
                return escaped(i, true);
            }
            return i + 1;
        case Mode::Url:
            if (c == u')') {
                mode_ = Mode::Normal;
            } else if (c == u'\\') {
                return escaped(i, false);
            }
            return i + 1;
        case Mode::Normal:
            break;
        }
        if (c == u'/' && i + 1 < n && t_[i + 1] == u'*') {
            mode_ = Mode::Comment;
            return i + 2;
        }
        if (isWhite(c)) {
            return i + 1;
        }
        const bool topLevel = open_.empty();
        if (c == u';') {
            underWay_ = underWay_ && !topLevel;
            return i + 1;
        }
        underWay_ = underWay_ || topLevel;
        switch (c) {
        case u'"':
        case u'\'':
            mode_ = Mode::String;
            quote_ = c;
            return i + 1;
        case u'\\':
            return escaped(i, false);
        case u'(':
            if (opensUrl(i)) {
                mode_ = Mode::Url;
            } else {
                open_.push_back(u')');
            }
            return i + 1;
        case u'[':
            open_.push_back(u']');
            return i + 1;
        case u'{':
            open_.push_back(u'}');
            return i + 1;
        case u')':
        case u']':
        case u'}':
            if (!open_.empty() && open_.back() == c) {
                open_.pop_back();
                if (c == u'}' && open_.empty()) {
                    underWay_ = false; // a nested rule ends with its block
                }
            }
            return i + 1;
        default:
            return i + 1;
        }
    }

    // Past the escape whose backslash stands at `i`. In a string a backslash before a line break joins the lines.
    std::size_t escaped(std::size_t i, bool inString) {
        const std::size_t n = t_.size();
        if (i + 1 >= n) {
            pendingEscape_ = true;
            return n;
        }
        if (!isLineBreak(t_[i + 1])) {
            return i + 2;
        }
        if (!inString) {
            return i + 1;
        }
        return i + 1 + lineBreakAt(t_, i + 1);
    }

    // Whether the "(" at `i` follows the name "url" and starts an unquoted URL.
    bool opensUrl(std::size_t i) const {
        if (i < 3) {
            return false;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            if (css::chars::lowered(t_[i - 3 + k]) != u"url"[k]) {
                return false;
            }
        }
        if (i > 3 && (css::chars::isNameCharacter(t_[i - 4]) || t_[i - 4] == u'\\')) {
            return false;
        }
        std::size_t k = i + 1;
        while (k < t_.size() && isWhite(t_[k])) {
            ++k;
        }
        return k == t_.size() || (t_[k] != u'"' && t_[k] != u'\'');
    }

    View t_;
    std::size_t probe_;
    Mode mode_ = Mode::Normal;
    char16_t quote_ = 0;
    std::u16string open_; // the closers of the brackets and braces open, innermost last
    bool underWay_ = false;
    bool pendingEscape_ = false;
    bool probed_ = false;
    bool clearAtProbe_ = true;
    bool underWayAtProbe_ = false;
};

// A comment that only the engine's reading has open at the end (it took a quote before it for an ordinary
// character) is closed for it first; to a browser, inside a string or brackets, the "*/" is nothing.
std::u16string engineCommentCloser(const Location& location, const OpenTail& tail) {
    return location.end.comment && !tail.inComment() ? u"*/" : u"";
}

// How the text ends once `sameLine` closes what is open on its last line. Closed there, a string or a comment
// that the engine's reading took for ordinary characters (it closed on no line) becomes one, and a "{" the engine
// counted inside it no longer opens a block, as it never did for a browser.
struct EndOnceClosed {
    std::size_t openBlocks;
    css::LineState state;
};

EndOnceClosed endOnceClosed(View t, const Location& location, std::u16string_view sameLine) {
    if (sameLine.empty()) {
        return {location.openBlocks, location.end};
    }
    std::u16string closed(t);
    closed += sameLine;
    css::CssScanner scanner(closed);
    scanner.passTo(closed.size());
    return {scanner.depth(), scanner.state()};
}

// A declaration added to the top-level block left open at the end of the text: below the line of its "{" where
// the browser has nothing open there, else at the end after closing what is open. The block's own last
// declaration gets its ";" right after its value where the browser ends it there, else after the closers.
void insertAtOpenEnd(Changes& changes, View t, const Location& location, const SheetBlock& block, std::u16string line) {
    if (block.lineBelow != npos && OpenTail(t, block.open + 1, block.lineBelow).itemStartsAtProbe()) {
        changes.insert(block.lineBelow, std::move(line));
        return;
    }
    // What closes, at the end, what the browser has open in the innermost block, then the blocks nested in this one.
    const OpenTail tail(t, block.open + 1, block.openValueEnd);
    std::u16string closing = engineCommentCloser(location, tail) + tail.closing();
    const std::size_t open = endOnceClosed(t, location, tail.endsInEscape() ? u"" : closing).openBlocks;
    if (open > 1) {
        closing.append(open - 1, u'}');
    }
    const bool ownItemLast = open <= 1;
    const bool endsAfterValue = block.openValueEnd != npos && tail.clearAtProbe();
    if (!ownItemLast || (closing.empty() && endsAfterValue == tail.itemUnderWay())) {
        if (block.openValueEnd != npos) {
            changes.insert(block.openValueEnd, u";");
        }
    } else if (tail.itemUnderWay()) {
        closing += u';';
    }
    if (!closing.empty() && tail.endsInEscape()) {
        closing.insert(0, u"\r\n");
    }
    if (!closing.empty() || !endsWithLineBreak(t)) {
        line.insert(0, closing + u"\r\n");
    }
    changes.insert(t.size(), std::move(line));
}

// Whether the block's last item is something other than a declaration (a name without ":") that runs to its "}":
// a declaration added after it would join it, and a browser would drop both.
bool endsWithUnfinishedItem(View t, const SheetBlock& block) {
    const OpenTail tail(t.substr(0, block.close), block.open + 1, npos);
    return tail.itemUnderWay() && tail.closing().empty();
}

// A new declaration line below the line of the block's "{"; where that place is not free, on a line of its own
// before the "}" (or at the end of a block left open). A last declaration without ";" gets one first: right after
// its value where the browser reads that as its end, else after closing what is open at the end of the text.
void insertDeclaration(Changes& changes, View t, const Location& location, const SheetBlock& block,
                       std::u16string line) {
    if (block.close == npos) {
        insertAtOpenEnd(changes, t, location, block, std::move(line));
        return;
    }
    if (block.lineBelow != npos) {
        changes.insert(block.lineBelow, std::move(line));
        return;
    }
    if (block.openValueEnd != npos) {
        changes.insert(block.openValueEnd, u";");
    } else if (endsWithUnfinishedItem(t, block)) {
        std::size_t end = block.close;
        while (end > block.open + 1 && isWhite(t[end - 1])) {
            --end;
        }
        changes.insert(end, u";");
    }
    std::size_t lineStart = block.close;
    while (lineStart > block.open + 1 && isBlank(t[lineStart - 1])) {
        --lineStart;
    }
    if (lineStart > block.open + 1 && isLineBreak(t[lineStart - 1])) {
        changes.insert(lineStart, std::move(line));
    } else {
        line.insert(0, u"\r\n");
        changes.insert(block.close, std::move(line));
    }
}

// Whether a block appended for `selector` would be read as a rule of that selector: its text holds no brace,
// ";", at-rule or comment, no member of its list is empty, and its brackets and quotes close.
bool canStandAsRule(View selector) {
    css::CssScanner scanner(selector);
    css::Token token{};
    bool memberHeld = false; // the member under way holds something: no empty member before a "," or at the end
    while (scanner.next(token)) {
        if (token.kind == css::TokenKind::Comma) {
            if (!memberHeld) {
                return false;
            }
            memberHeld = false;
        } else if (token.kind == css::TokenKind::Prelude || token.kind == css::TokenKind::String) {
            memberHeld = true;
        } else {
            return false;
        }
    }
    if (!memberHeld) {
        return false;
    }
    std::vector<char16_t> closers;
    char16_t quote = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char16_t c = selector[i];
        if (quote != 0) {
            if (c == u'\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            closers.push_back(c == u'(' ? u')' : u']');
        } else if (c == u')' || c == u']') {
            if (closers.empty() || closers.back() != c) {
                return false;
            }
            closers.pop_back();
        }
    }
    return quote == 0 && closers.empty();
}

// Where the last item of the top-level list of rules begins: after the last top-level "}" or ";".
std::size_t lastItemStart(View t) {
    css::CssScanner scanner(t);
    css::Token token{};
    std::size_t start = 0;
    while (scanner.next(token)) {
        if (token.kind == css::TokenKind::BlockOpen && token.depth == 1) {
            const std::size_t close = scanner.skipBlock();
            if (close == npos) {
                break;
            }
            start = close + 1;
        } else if (token.depth == 0 &&
                   (token.kind == css::TokenKind::BlockClose || token.kind == css::TokenKind::Semicolon)) {
            start = token.end;
        }
    }
    return start;
}

// What closes everything the text leaves open at its end, so that a block after it is a rule of its own: a string
// is closed right at the end, as a line break would end it; the rest on a line of its own.
struct Closers {
    std::u16string atEnd;
    std::u16string onNewLine;
};

Closers closers(View t, const Location& location) {
    const bool leftOpen = location.openBlocks > 0 || location.end.itemStarted || location.end.comment;
    if (!leftOpen) {
        return {};
    }
    const OpenTail tail(t, lastItemStart(t), npos);
    Closers closing;
    closing.onNewLine = engineCommentCloser(location, tail);
    (tail.inString() && !tail.endsInEscape() ? closing.atEnd : closing.onNewLine) += tail.closing();
    const EndOnceClosed end = endOnceClosed(t, location, closing.atEnd);
    if (end.openBlocks == 0 && end.state.itemStarted) {
        if (end.state.mode == css::ScanMode::Prelude) {
            closing.onNewLine += u"{}"; // a selector list with no block yet would take the new block as its own
        } else if (end.state.mode == css::ScanMode::AtPrelude || end.state.mode == css::ScanMode::GroupPrelude) {
            closing.onNewLine += u';';
        }
    }
    closing.onNewLine.append(end.openBlocks, u'}');
    return closing;
}

void appendBlock(Changes& changes, View t, const Location& location, View selector, const std::u16string& line) {
    if (!canStandAsRule(selector)) {
        return;
    }
    const Closers closing = closers(t, location);
    std::u16string added = closing.atEnd;
    if (!t.empty() && !endsWithLineBreak(t)) {
        added += u"\r\n";
    }
    if (!closing.onNewLine.empty()) {
        added += closing.onNewLine;
        added += u"\r\n";
    }
    added += selector;
    added += u" {\r\n";
    added += line;
    added += u"}\r\n";
    changes.insert(t.size(), std::move(added));
}

// Whether a declaration other than the applying one would apply, were the applying one not "!important": an
// earlier "!important" one, or any later one.
bool othersWouldApply(View t, const Location& location) {
    for (std::size_t b = 0; b < location.blocks.size(); ++b) {
        const std::vector<css::Declaration>& declarations = location.blocks[b].declarations;
        for (std::size_t i = 0; i < declarations.size(); ++i) {
            if (b == location.applyingBlock && i == location.applying) {
                continue;
            }
            const bool later = b > location.applyingBlock || (b == location.applyingBlock && i > location.applying);
            const css::Declaration& d = declarations[i];
            if (later || isImportant(t.substr(d.valueBegin, d.valueEnd - d.valueBegin))) {
                return true;
            }
        }
    }
    return false;
}

// A value that replaces an "!important" declaration takes the mark too, so that the edit takes effect, unless it
// has it already. In place, the mark goes only where nothing else would then apply: a value typed key by key over
// a group's "!important" is written with the mark in a block of its own and then replaced there.
void setValue(Changes& changes, View t, const Location& location, View selector, View property, View value) {
    const css::Declaration* applying = location.applyingDeclaration();
    const bool inPlace = applying != nullptr && location.blocks[location.applyingBlock].sole;
    std::u16string written(value);
    if (applying != nullptr && isImportant(t.substr(applying->valueBegin, applying->valueEnd - applying->valueBegin)) &&
        !isImportant(value) && (!inPlace || othersWouldApply(t, location))) {
        written += u" !important";
    }
    if (inPlace) {
        replaceValue(changes, t, *applying, written);
        return;
    }
    if (location.target == npos) {
        appendBlock(changes, t, location, selector, declarationLine(property, written));
        return;
    }
    const SheetBlock& block = location.blocks[location.target];
    const std::size_t own = applyingAmong(t, block.declarations);
    if (own != npos) {
        replaceValue(changes, t, block.declarations[own], written);
    } else {
        insertDeclaration(changes, t, location, block, declarationLine(property, written));
    }
}

// A declaration goes with its line when nothing else stands on it; otherwise it goes with the blanks after it.
void removeDeclaration(Changes& changes, View t, const SheetBlock& block, const css::Declaration& d) {
    const std::size_t limit = block.close == npos ? t.size() : block.close;
    const std::size_t to = d.terminated ? d.end + 1 : valueWriteEnd(t, d);
    std::size_t after = to;
    while (after < limit && isBlank(t[after])) {
        ++after;
    }
    std::size_t lineStart = d.nameBegin;
    while (lineStart > block.open + 1 && isBlank(t[lineStart - 1])) {
        --lineStart;
    }
    const bool aloneOnLine =
        lineStart > block.open + 1 && isLineBreak(t[lineStart - 1]) && (after == t.size() || isLineBreak(t[after]));
    if (aloneOnLine) {
        changes.replace(lineStart, after + lineBreakAt(t, after) - lineStart, u"");
    } else {
        changes.replace(d.nameBegin, after - d.nameBegin, u"");
    }
}

void removeProperty(Changes& changes, View t, const Location& location) {
    for (const SheetBlock& block : location.blocks) {
        if (!block.sole) {
            continue;
        }
        for (const css::Declaration& d : block.declarations) {
            removeDeclaration(changes, t, block, d);
        }
        if (block.close != npos && changes.onlyWhiteLeft(block.open + 1, block.close)) {
            const std::size_t to = block.close + 1 + lineBreakAt(t, block.close + 1);
            changes.dropWithin(block.removeFrom, to);
            changes.replace(block.removeFrom, to - block.removeFrom, u"");
        }
    }
}

} // namespace

namespace {

TextEdit editFor(std::u16string_view text, std::u16string& selector, const std::u16string& property,
                 const std::u16string& value, bool copyLater) {
    trimSpaces(selector);
    if (selector.empty() || property.empty()) {
        return {};
    }
    const Location location = locateForEdit(text, selector, property);
    Changes changes(text);
    if (value.empty()) {
        removeProperty(changes, text, location);
    } else {
        setValue(changes, text, location, selector, property, value);
    }
    TextEdit edit = changes.combined();
    followEdit(text, location, edit, copyLater);
    return edit;
}

} // namespace

TextEdit setStyleEdit(std::u16string_view text, std::u16string& selector, const std::u16string& property,
                      const std::u16string& value) {
    return editFor(text, selector, property, value, false);
}

std::u16string SetStyle(std::u16string& text, std::u16string& selector, const std::u16string& property,
                        const std::u16string& value) {
    const TextEdit edit = editFor(text, selector, property, value, true);
    return kept::writeEdit(text, edit);
}

} // namespace mdlCSS
