/*
 * Cuts a style sheet into tokens by jumping between the few characters that can change its
 * meaning. next() hands out queued tokens and calls step() for more; handle() sends each stop to
 * its own method, which flushes the text gathered since boundary_, pushes its token and moves i_
 * on. The mode and the two block counts say what that text is: prelude, name or value. skipBlock()
 * and passTo() move the same state on without tokens, and state() gives it out so that a later
 * scan can continue. DeclarationBuilder joins the tokens into declarations.
 */
#include "engine/CssScanner.h"

#include "engine/Characters.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace css {
namespace {

using css::chars::isLineBreak;
using css::chars::isNameCharacter;
using css::chars::isWhite;
using css::chars::lowered;

// At-rules whose block holds rules rather than declarations.
bool holdsRules(std::u16string_view name) {
    static constexpr std::array<std::u16string_view, 13> names = {
        u"media",          u"supports",     u"document",       u"-moz-document", u"layer",
        u"container",      u"scope",        u"starting-style", u"keyframes",     u"-webkit-keyframes",
        u"-moz-keyframes", u"-o-keyframes", u"-ms-keyframes"};
    // The table is in lower case, so only the sheet's character is folded, and "@MEDIA" matches as
    // well.
    return std::any_of(names.begin(), names.end(), [name](std::u16string_view known) {
        return known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(),
                                                         [](char16_t a, char16_t b) { return a == lowered(b); });
    });
}

} // namespace

// Bits 0 to 2 hold the mode, bit 3 the comment, bit 4 the started item, then the rule lists from
// bit 5 and the declaration blocks from bit 12. Two lists and one block add 64 + 4096. The counts
// are capped so that deep nesting cannot run into the next field; beyond the cap the exact depth
// is lost.
int LineState::pack() const {
    const std::uint32_t lists = std::min(ruleLists, maxRuleLists);
    const std::uint32_t blocks = std::min(declarationBlocks, maxDeclarationBlocks);
    return static_cast<int>(static_cast<std::uint32_t>(mode) | (comment ? 1u << 3 : 0u) | (itemStarted ? 1u << 4 : 0u) |
                            lists << 5 | blocks << 12);
}

LineState LineState::unpack(int packed) {
    // A negative number is read as 0, the state with no block or comment open.
    const auto bits = static_cast<std::uint32_t>(std::max(packed, 0));
    LineState state;
    const std::uint32_t mode = bits & 7u;
    // Three bits can hold numbers that are no mode; those become Prelude, and the constructor then
    // fits the mode to the depth.
    state.mode = mode <= static_cast<std::uint32_t>(ScanMode::Value) ? static_cast<ScanMode>(mode) : ScanMode::Prelude;
    state.comment = (bits & (1u << 3)) != 0;
    state.itemStarted = (bits & (1u << 4)) != 0;
    state.ruleLists = (bits >> 5) & maxRuleLists;
    state.declarationBlocks = (bits >> 12) & maxDeclarationBlocks;
    return state;
}

CssScanner::CssScanner(std::u16string_view text, LineState state, bool vectorised)
    : t_(text), index_(text, vectorised), vectorised_(vectorised), mode_(state.mode), ruleLists_(state.ruleLists),
      declarationBlocks_(state.declarationBlocks), comment_(state.comment), itemClean_(!state.itemStarted) {
    // A mode that cannot stand at this depth (a packed state from elsewhere) is read as the depth says.
    const bool inDeclarations = declarationBlocks_ > 0;
    if (inDeclarations && mode_ == ScanMode::Prelude) {
        mode_ = ScanMode::Name;
    } else if (!inDeclarations && (mode_ == ScanMode::Name || mode_ == ScanMode::Value)) {
        mode_ = ScanMode::Prelude;
    }
}

bool CssScanner::next(Token& token) {
    // One step may queue several tokens or none, so stepping goes on until there is one to hand
    // out. The queue is refilled only once it is empty.
    while (head_ == queued_) {
        head_ = 0;
        queued_ = 0;
        if (i_ >= t_.size()) {
            if (!finished_) {
                finished_ = true;
                // In an open comment the text before it has been flushed already while boundary_
                // still lies there; flushing again would give that text out twice.
                if (!comment_) {
                    flushRun(t_.size());
                }
            }
            if (queued_ == 0) {
                return false;
            }
            break;
        }
        step();
    }
    token = queue_[head_++];
    return true;
}

// Inside blocks of declarations only braces, comments, strings and escapes decide where a block ends, so those
// are all the pass looks at. The full reading is brought up to a place only where it decides more: at a "/*"
// not closed on its line (a comment, unless it stands in a value) and at a brace in a list of rules (whose
// prelude says what kind of block it opens).
std::size_t CssScanner::skipBlock() {
    // The depth at which to stop: called at depth 3, the pass ends when the depth is 2. At depth 0
    // nothing is skipped.
    const std::size_t outer = depth() == 0 ? 0 : depth() - 1;
    const std::size_t n = t_.size();
    emit_ = false;
    head_ = 0;
    queued_ = 0;
    // i_ runs ahead over strings, escapes and closed comments without updating the mode, brackets
    // or boundary_. Whenever the full reading is needed it must start again from here, not from
    // i_.
    std::size_t known = i_; // the reading's state holds here
    const auto readUpTo = [&](std::size_t at) {
        i_ = known;
        runUntil(at);
        handle(at);
        known = i_;
    };
    while (depth() > outer && i_ < n) {
        if (comment_) {
            // readUpTo() may have opened a comment that runs over several lines, and braces inside
            // it must not count.
            continueComment();
            known = i_;
            continue;
        }
        const std::size_t s = index_.nextInBlock(i_);
        if (s == npos) {
            i_ = n;
            break;
        }
        const char16_t c = t_[s];
        if (c == u'\\') {
            i_ = s + 1 < n && !isLineBreak(t_[s + 1]) ? s + 2 : s + 1;
        } else if (c == u'"' || c == u'\'') {
            const std::size_t close = closingQuote(t_, s, vectorised_);
            i_ = close == npos ? s + 1 : close + 1;
        } else if (c == u'/') {
            if (s + 1 < n && t_[s + 1] == u'*') {
                if (commentEnd_.closesOnLine(t_, s)) {
                    i_ = commentEnd_.closerAt() + 2;
                } else {
                    readUpTo(s);
                }
            } else {
                i_ = s + 1;
            }
        } else if (declarationBlocks_ > 0) {
            if (c == u'{') {
                // Within declarations a brace opens another declaration block whatever stands
                // before it, so counting is enough; startItem() then makes the state exact again.
                ++declarationBlocks_;
            } else {
                --declarationBlocks_;
                lastClose_ = s;
            }
            startItem(s + 1);
            known = i_;
        } else {
            readUpTo(s);
        }
    }
    if (depth() > outer) {
        // The block runs to the end: the reading is brought there, so that the state at the end is its own.
        i_ = known;
        runUntil(n);
        emit_ = true;
        finished_ = true;
        return npos;
    }
    emit_ = true;
    return lastClose_;
}

// Holds only where nothing of a top-level item has been read. Tokens still queued rule it out,
// since the caller has not seen them yet. White space and comments already passed do not, as they
// leave itemClean_ set.
bool CssScanner::atItemStart() const {
    return head_ == queued_ && depth() == 0 && !comment_ && !finished_ && mode_ == ScanMode::Prelude && itemClean_ &&
           boundary_ == i_ && brackets_ == 0;
}

// The caller must give a place outside every block, because both depths are set to 0 without
// looking. Tokens still queued are dropped. The remembered bracket and comment stretches can stay,
// since they describe the same text.
void CssScanner::restartItem(std::size_t at) {
    i_ = at;
    head_ = 0;
    queued_ = 0;
    mode_ = ScanMode::Prelude;
    ruleLists_ = 0;
    declarationBlocks_ = 0;
    openedRule_ = false;
    finished_ = false;
    lastClose_ = npos;
    comment_ = false;
    boundary_ = at;
    itemClean_ = true;
    brackets_ = 0;
}

// The reading may stop beyond `to`, when a string, comment or escape begun before it ends later;
// callers must take the place from at().
void CssScanner::passTo(std::size_t to) {
    emit_ = false;
    runUntil(std::min(to, t_.size()));
    emit_ = true;
}

LineState CssScanner::state() const {
    LineState state;
    state.mode = mode_;
    state.comment = comment_;
    // Text since boundary_ may not have been flushed yet, so it is looked at here. In a comment
    // that is needless: openComment() flushed what came before.
    state.itemStarted = !itemClean_ || (!comment_ && !whiteOnly(boundary_, t_.size()));
    state.ruleLists = static_cast<std::uint32_t>(std::min<std::size_t>(ruleLists_, LineState::maxRuleLists));
    state.declarationBlocks =
        static_cast<std::uint32_t>(std::min<std::size_t>(declarationBlocks_, LineState::maxDeclarationBlocks));
    return state;
}

void CssScanner::step() {
    if (comment_) {
        continueComment();
        return;
    }
    const std::size_t s = index_.next(i_);
    if (s == npos) {
        // The text left over stays unflushed here; next() turns it into the last token.
        i_ = t_.size();
        return;
    }
    handle(s);
}

// Reads on up to `to`, a place the reading reaches between two stops.
void CssScanner::runUntil(std::size_t to) {
    while (i_ < to) {
        if (comment_) {
            continueComment();
            continue;
        }
        const std::size_t s = index_.next(i_);
        // itemClean_ needs no update for the plain text passed here, since boundary_ stays put and
        // a later flush looks at all of it.
        if (s == npos || s >= to) {
            i_ = to;
            return;
        }
        handle(s);
    }
}

void CssScanner::handle(std::size_t s) {
    const std::size_t n = t_.size();
    switch (t_[s]) {
    case u'/':
        if (s + 1 < n && t_[s + 1] == u'*' && (mode_ != ScanMode::Value || commentEnd_.closesOnLine(t_, s))) {
            openComment(s);
        } else {
            ordinary(s);
        }
        return;
    case u'"':
    case u'\'':
        quote(s);
        return;
    case u'(':
    case u'[':
        openBracket(s);
        return;
    case u')':
    case u']':
        closeBracket(s);
        return;
    case u',':
        comma(s);
        return;
    case u':':
        colon(s);
        return;
    case u';':
        // The ";" in "url(data:image/png;base64,AA)" belongs to the value, not to the end of the
        // declaration.
        if (enclosed(s)) {
            ordinary(s);
        } else {
            semicolon(s);
        }
        return;
    case u'@':
        atSign(s);
        return;
    case u'\\':
        itemClean_ = false;
        // Both characters are passed, so an escaped brace or quote has no effect. A line break is
        // not passed with the backslash.
        i_ = s + 1 < n && !isLineBreak(t_[s + 1]) ? s + 2 : s + 1;
        return;
    case u'{':
        openBlock(s);
        return;
    case u'}':
        closeBlock(s);
        return;
    default:
        ordinary(s);
        return;
    }
}

void CssScanner::openBracket(std::size_t at) {
    // Only the outermost bracket's place is kept, as enclosed() asks just whether a line break has
    // come since then.
    if (brackets_ == 0) {
        bracketOpen_ = at;
        noBreakUpTo_ = at;
    }
    ++brackets_;
    ordinary(at);
}

void CssScanner::closeBracket(std::size_t at) {
    // A stray closing bracket leaves the count at 0. Round and square brackets share it and are
    // not matched by kind.
    if (brackets_ > 0) {
        --brackets_;
    }
    ordinary(at);
}

void CssScanner::comma(std::size_t at) {
    // In "a:is(b,c), d" the first comma is enclosed and stays in the prelude; the second one parts
    // "a:is(b,c)" from "d".
    if (mode_ != ScanMode::Name && mode_ != ScanMode::Value && !enclosed(at)) {
        flushRun(at);
        push(TokenKind::Comma, at, at + 1);
        itemClean_ = false; // a list of nothing but commas is a list under way all the same
        boundary_ = at + 1;
        i_ = at + 1;
    } else {
        ordinary(at);
    }
}

void CssScanner::colon(std::size_t at) {
    // Only the first colon divides: in "a:b:c" the mode is Value by the second one, so the value
    // is "b:c".
    if (mode_ == ScanMode::Name && !enclosed(at)) {
        flushRun(at);
        push(TokenKind::Colon, at, at + 1);
        mode_ = ScanMode::Value;
        boundary_ = at + 1;
        i_ = at + 1;
    } else {
        ordinary(at);
    }
}

void CssScanner::push(TokenKind kind, std::size_t begin, std::size_t end) {
    if (emit_) {
        // The depth is taken at this moment, so a caller that changes it must decide whether to
        // push before or after.
        queue_[queued_++] = Token{kind, begin, end, depth()};
    }
}

// The piece of prelude, name or value that runs from boundary_ to `stop`.
void CssScanner::flushRun(std::size_t stop) {
    if (!emit_) {
        // Even without tokens this flag must be kept right, because atSign() and state() rely on
        // it. Once it is false, the text need not be read.
        if (itemClean_) {
            itemClean_ = whiteOnly(boundary_, stop);
        }
        return;
    }
    std::size_t begin = boundary_;
    while (begin < stop && isWhite(t_[begin])) {
        ++begin;
    }
    if (begin >= stop) {
        return;
    }
    std::size_t end = stop;
    // This cannot run past the beginning, as the character at `begin` is known not to be white.
    while (isWhite(t_[end - 1])) {
        --end;
    }
    const TokenKind kind = mode_ == ScanMode::Name    ? TokenKind::Property
                           : mode_ == ScanMode::Value ? TokenKind::Value
                                                      : TokenKind::Prelude;
    push(kind, begin, end);
    itemClean_ = false;
}

// Brackets left open do not carry over into the next item, so one missing ")" cannot hide the
// separators that follow.
void CssScanner::startItem(std::size_t next) {
    ++items_;
    brackets_ = 0;
    mode_ = declarationBlocks_ > 0 ? ScanMode::Name : ScanMode::Prelude;
    boundary_ = next;
    itemClean_ = true;
    i_ = next;
}

void CssScanner::ordinary(std::size_t at) {
    itemClean_ = false;
    // boundary_ stays where it is, so the character remains part of the text under way.
    i_ = at + 1;
}

void CssScanner::openComment(std::size_t at) {
    flushRun(at);
    comment_ = true;
    commentBegin_ = at;
    i_ = at + 2;
    continueComment();
}

void CssScanner::continueComment() {
    const std::size_t close = findFolded(t_, i_, u"*/", index_.vectorised());
    // comment_ stays set at the end of the text, and state() passes it on to the scan that
    // continues.
    if (close == npos) {
        push(TokenKind::Comment, commentBegin_, t_.size());
        i_ = t_.size();
        return;
    }
    push(TokenKind::Comment, commentBegin_, close + 2);
    comment_ = false;
    boundary_ = close + 2;
    i_ = close + 2;
}

namespace {

// From `j` on, inside the string opened by the quote `q`.
std::size_t closingQuotePlain(std::u16string_view text, std::size_t j, char16_t q) {
    const std::size_t n = text.size();
    while (j < n) {
        const char16_t c = text[j];
        if (c == q) {
            return j;
        }
        if (isLineBreak(c)) {
            break;
        }
        // An escaped quote is stepped over with its backslash. Before a line break only the
        // backslash is passed, so the break still ends the search.
        j += c == u'\\' && j + 1 < n && !isLineBreak(text[j + 1]) ? 2 : 1;
    }
    return CssScanner::npos;
}

#if defined(__SSE2__)
// Eight characters at a time up to the first that can end the string or escape one (the quote, a line break or
// "\"), which the plain reading then takes; the last few characters are read plainly.
std::size_t closingQuoteSse2(std::u16string_view text, std::size_t j, char16_t q) {
    const std::size_t n = text.size();
    const __m128i quote = _mm_set1_epi16(static_cast<short>(q));
    const __m128i backslash = _mm_set1_epi16(static_cast<short>(u'\\'));
    const __m128i cr = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i lf = _mm_set1_epi16(static_cast<short>(u'\n'));
    while (j + 8 <= n) {
        // The load must be an unaligned one, since an escape can move `j` to any place.
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + j));
        const __m128i ends =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chars, quote), _mm_cmpeq_epi16(chars, backslash)),
                         _mm_or_si128(_mm_cmpeq_epi16(chars, cr), _mm_cmpeq_epi16(chars, lf)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
        if (mask == 0) {
            j += 8;
            continue;
        }
        // Each character has two bits in the mask: a hit in the third one sets bits 4 and 5, and 4
        // / 2 gives the offset 2.
        j += static_cast<std::size_t>(std::countr_zero(mask)) / 2;
        const char16_t c = text[j];
        if (c == q) {
            return j;
        }
        if (isLineBreak(c)) {
            return CssScanner::npos;
        }
        j += j + 1 < n && !isLineBreak(text[j + 1]) ? 2 : 1;
    }
    return closingQuotePlain(text, j, q);
}
#endif

} // namespace

std::size_t closingQuote(std::u16string_view text, std::size_t at, bool vectorised) {
#if defined(__SSE2__)
    if (vectorised && !(at + 1 < text.size() && text[at + 1] == text[at])) { // an empty string needs no vector
        return closingQuoteSse2(text, at + 1, text[at]);
    }
#endif
    return closingQuotePlain(text, at + 1, text[at]);
}

void CssScanner::quote(std::size_t at) {
    const std::size_t close = closingQuote(t_, at, vectorised_);
    if (close == npos) {
        ordinary(at); // no closing quote on this line: the quote is an ordinary character
        return;
    }
    flushRun(at);
    push(TokenKind::String, at, close + 1);
    itemClean_ = false;
    boundary_ = close + 1;
    i_ = close + 1;
}

void CssScanner::atSign(std::size_t at) {
    const bool startsItem = mode_ == ScanMode::Prelude || mode_ == ScanMode::Name;
    // An "@" begins an at-rule only as the first thing in its item; in "a @media" it is plain
    // text.
    if (!startsItem || !itemClean_ || !whiteOnly(boundary_, at)) {
        ordinary(at);
        return;
    }
    std::size_t end = at + 1;
    while (end < t_.size() && isNameCharacter(t_[end])) {
        ++end;
    }
    push(TokenKind::AtKeyword, at, end);
    // Inside declarations even "@media" gets AtPrelude, so its block counts as one of declarations
    // and its properties are read as such.
    const bool rules = declarationBlocks_ == 0 && holdsRules(t_.substr(at + 1, end - at - 1));
    mode_ = rules ? ScanMode::GroupPrelude : ScanMode::AtPrelude;
    itemClean_ = false;
    boundary_ = end;
    i_ = end;
}

void CssScanner::openBlock(std::size_t at) {
    // This comes before the changes below, because the kind and depth of the flushed text are
    // those from before the brace.
    flushRun(at);
    if (declarationBlocks_ == 0 && mode_ == ScanMode::GroupPrelude) {
        openedRule_ = false;
        ++ruleLists_;
    } else {
        // True for a style rule, also one nested in declarations, whose selector was read as a
        // name; false for the block of an at-rule.
        openedRule_ = mode_ != ScanMode::AtPrelude && mode_ != ScanMode::GroupPrelude;
        ++declarationBlocks_;
    }
    // Pushed after the count has changed, so "{" carries the depth inside its block and "}" the
    // depth outside it.
    push(TokenKind::BlockOpen, at, at + 1);
    lastClose_ = npos;
    startItem(at + 1);
}

void CssScanner::closeBlock(std::size_t at) {
    flushRun(at);
    // A list of rules opens only while no declaration block is open, so an open declaration block
    // is always the innermost. With nothing open, a stray "}" just starts a new item.
    if (declarationBlocks_ > 0) {
        --declarationBlocks_;
    } else if (ruleLists_ > 0) {
        --ruleLists_;
    }
    push(TokenKind::BlockClose, at, at + 1);
    lastClose_ = at;
    startItem(at + 1);
}

void CssScanner::semicolon(std::size_t at) {
    flushRun(at);
    push(TokenKind::Semicolon, at, at + 1);
    startItem(at + 1);
}

// Whether the brackets open before `at` enclose it: they were opened on its line and a closing bracket
// follows it on that line. Otherwise they are given up.
bool CssScanner::enclosed(std::size_t at) {
    if (brackets_ == 0) {
        return false;
    }
    // The search goes on from where the last call left off, so a line of many commas is not read
    // again for each of them.
    for (std::size_t k = std::max(noBreakUpTo_, bracketOpen_); k < at; ++k) {
        if (isLineBreak(t_[k])) {
            brackets_ = 0;
            return false;
        }
    }
    noBreakUpTo_ = at;
    const std::size_t from = at + 1;
    // The nearest closing bracket or line end found for an earlier place also holds for any place
    // between the two.
    if (closerFrom_ == npos || from < closerFrom_ || from > closerAt_) {
        std::size_t k = from;
        while (k < t_.size() && t_[k] != u')' && t_[k] != u']' && !isLineBreak(t_[k])) {
            ++k;
        }
        closerFrom_ = from;
        closerAt_ = k;
    }
    if (closerAt_ < t_.size() && !isLineBreak(t_[closerAt_])) {
        return true;
    }
    // Giving up lets separators count again: in "a:b(c;d" no bracket closes on the line, so the
    // ";" ends the declaration.
    brackets_ = 0;
    return false;
}

bool CssScanner::whiteOnly(std::size_t from, std::size_t to) const {
    for (std::size_t k = from; k < to; ++k) {
        if (!isWhite(t_[k])) {
            return false;
        }
    }
    return true;
}

// True means that a declaration has just been completed. The pieces may come in parts, split by
// comments or strings, so each range runs from the first piece to the end of the last and covers
// what lies between.
bool DeclarationBuilder::feed(const Token& token) {
    switch (token.kind) {
    case TokenKind::Property:
        if (!hasName_) {
            current_.nameBegin = token.begin;
            hasName_ = true;
        }
        current_.nameEnd = token.end;
        return false;
    case TokenKind::Colon:
        if (!hasColon_) {
            hasColon_ = true;
            current_.colon = token.begin;
            current_.depth = token.depth;
        }
        return false;
    case TokenKind::Value:
    case TokenKind::String:
        // Before the colon a string counts as part of the name, so that the declaration's range
        // still begins there.
        if (!hasColon_) {
            if (!hasName_) {
                current_.nameBegin = token.begin;
                hasName_ = true;
            }
            current_.nameEnd = token.end;
        } else {
            if (!hasValue_) {
                current_.valueBegin = token.begin;
                hasValue_ = true;
            }
            current_.valueEnd = token.end;
        }
        return false;
    case TokenKind::Comment:
        return false;
    case TokenKind::Semicolon:
        return complete(token.begin, true);
    case TokenKind::BlockClose:
        return complete(token.begin, false);
    default: // a nested rule's "{", an at-rule or a prelude: what was gathered was no declaration
        complete(token.begin, false);
        done_ = Declaration{};
        return false;
    }
}

// The last declaration may lack both ";" and "}", so this must follow the last token, or it is
// lost.
bool DeclarationBuilder::finish(std::size_t textSize) {
    return complete(textSize, false);
}

bool DeclarationBuilder::complete(std::size_t end, bool terminated) {
    const bool isDeclaration = hasName_ && hasColon_;
    if (isDeclaration) {
        done_ = current_;
        // An empty value gets an empty range right after the colon: "a:;" gives 2 for both its
        // ends.
        if (!hasValue_) {
            done_.valueBegin = done_.colon + 1;
            done_.valueEnd = done_.colon + 1;
        }
        done_.end = end;
        done_.terminated = terminated;
    }
    // Cleared even when nothing was complete, so that a name without a colon does not leak into
    // the next declaration.
    current_ = Declaration{};
    hasName_ = false;
    hasColon_ = false;
    hasValue_ = false;
    return isDeclaration;
}

} // namespace css
