#include "engine/mdlCSS.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVEL_ENGINE_AVX2 1
#endif

namespace mdlCSS {
namespace {

using Text = std::u16string;
using View = std::u16string_view;

constexpr std::size_t None = Text::npos;

constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
constexpr bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}
constexpr bool isWhite(char16_t c) {
    return isBlank(c) || isLineBreak(c);
}

bool isCrLf(View t, std::size_t i) {
    return i + 1 < t.size() && t[i] == u'\r' && t[i + 1] == u'\n';
}
bool opensComment(View t, std::size_t i) {
    return i + 1 < t.size() && t[i] == u'/' && t[i + 1] == u'*';
}
bool closesComment(View t, std::size_t i) {
    return i + 1 < t.size() && t[i] == u'*' && t[i + 1] == u'/';
}

// The positions one operation works with. They are 0-based indexes into the text (None = not there) and live
// only as long as the call that fills them.
struct Positions {
    std::size_t RulePos = None;       // first character of the accepted selector occurrence
    std::size_t LineEnd = None;       // CR of the first CR LF after RulePos: the end of the selector line
    std::size_t BracePos = None;      // the "{" that opens the rule block
    std::size_t SearchStart = None;   // where the block's selector list begins; a removal starts here
    std::size_t CloseBracePos = None; // the "}" that closes the block; None while it stays open to the end
    std::size_t PropPos = None;       // first character of the accepted property occurrence
    std::size_t ColonPos = None;      // the ":" that opens the value; None when no ":" follows at all
    std::size_t ValueEnd = None;      // the character that ends the value
    // Where a new declaration line can go below the selector line; None when a comment or a nested block that
    // the selector line opens is still open there.
    std::size_t InsertPos = None;
};

template <char16_t... Cs> bool isAnyOf(char16_t c, char16_t extra) {
    return c == extra || ((c == Cs) || ...);
}

template <char16_t... Cs> std::size_t findAnySse2(View t, std::size_t i, char16_t extra) {
    const std::size_t n = t.size();
    const char16_t* p = t.data();
#if defined(__SSE2__)
    const __m128i extras = _mm_set1_epi16(static_cast<short>(extra));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hits = _mm_cmpeq_epi16(chunk, extras);
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi16(chunk, _mm_set1_epi16(static_cast<short>(Cs))))), ...);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
        }
    }
#endif
    for (; i < n; ++i) {
        if (isAnyOf<Cs...>(p[i], extra)) {
            return i;
        }
    }
    return None;
}

#if defined(QUORVEL_ENGINE_AVX2)
bool hasAvx2() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

template <char16_t... Cs> [[gnu::target("avx2")]] std::size_t findAnyAvx2(View t, std::size_t i, char16_t extra) {
    const std::size_t n = t.size();
    const char16_t* p = t.data();
    const __m256i extras = _mm256_set1_epi16(static_cast<short>(extra));
    for (; i + 16 <= n; i += 16) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i hits = _mm256_cmpeq_epi16(chunk, extras);
        ((hits = _mm256_or_si256(hits, _mm256_cmpeq_epi16(chunk, _mm256_set1_epi16(static_cast<short>(Cs))))), ...);
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
        if (mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
        }
    }
    for (; i < n; ++i) {
        if (isAnyOf<Cs...>(p[i], extra)) {
            return i;
        }
    }
    return None;
}
#endif

// The first index at or after `i` that holds one of `Cs` or `extra`, or None. Style sheets are mostly
// declarations, and passing over them many characters at a time is what keeps a search through a large sheet
// cheap.
template <char16_t... Cs> std::size_t findAny(View t, std::size_t i, char16_t extra) {
#if defined(QUORVEL_ENGINE_AVX2)
    if (hasAvx2()) {
        return findAnyAvx2<Cs...>(t, i, extra);
    }
#endif
    return findAnySse2<Cs...>(t, i, extra);
}

template <char16_t C, char16_t... Cs> std::size_t findAny(View t, std::size_t i) {
    return findAny<Cs...>(t, i, C);
}

std::size_t findCrLf(View t, std::size_t from) {
    for (std::size_t i = findAny<u'\r'>(t, from); i != None; i = findAny<u'\r'>(t, i + 1)) {
        if (isCrLf(t, i)) {
            return i;
        }
    }
    return None;
}

// The CR of the last CR LF that begins before `pos`, or None.
std::size_t lastCrLfBefore(View t, std::size_t pos) {
    return pos < 2 ? None : t.rfind(u"\r\n", pos - 1);
}

// Index after the "*/" that closes the comment opening at `i`, or None when it runs to the end of the text.
std::size_t skipComment(View t, std::size_t i) {
    for (std::size_t k = findAny<u'*'>(t, i + 2); k != None; k = findAny<u'*'>(t, k + 1)) {
        if (closesComment(t, k)) {
            return k + 2;
        }
    }
    return None;
}

// Index after the string whose quote stands at `i`. A string also ends, unclosed, at a line break, so that a
// stray quote cannot hide the rest of the sheet; `open` tells whether it ran to the end of the text instead.
std::size_t skipString(View t, std::size_t i, bool& open) {
    const char16_t quote = t[i];
    open = false;
    for (++i; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == quote) {
            return i + 1;
        }
        if (isLineBreak(c)) {
            return i;
        }
        if (c == u'\\' && i + 1 < t.size() && !isLineBreak(t[i + 1])) {
            ++i;
        }
    }
    open = true;
    return t.size();
}

// Where the characters that matter to the scan stand, as bit masks of 64 characters each. Style sheets are
// mostly ordinary characters, and the scan stops only at the few that change its state; finding those for a
// stretch of text at once, so that each stop then only shifts a mask, keeps a pass through a large sheet cheap.
// Stretches start at multiples of their length and only the last one is kept, since the scan moves forward.
class StructureIndex {
public:
    // The selector's first character, followed by its second, is a stop at the top level, so that the scan can
    // pass over everything else there.
    explicit StructureIndex(View selector)
        : first_(selector.empty() ? char16_t{0} : selector[0]),
          second_(selector.size() > 1 ? selector[1] : char16_t{0}), hasSecond_(selector.size() > 1) {}

    // The text may have changed since the last query.
    void attach(View t) {
        t_ = t;
        base_ = 0;
        end_ = 0;
    }

    // The next index at or after `i` holding "{", "}", "/" or a quote, or None.
    std::size_t nextInBlock(std::size_t i) { return next(i, block_); }

    // The next index at or after `i` that may change the state at the top level or begin the selector, or None.
    // It may also stop at other characters, where the scan then just moves on.
    std::size_t nextAtTop(std::size_t i) { return next(i, top_); }

private:
    static constexpr std::size_t Width = 64;
    static constexpr std::size_t Windows = 16;
    static constexpr std::size_t Stretch = Width * Windows;
    using Masks = std::array<std::uint64_t, Windows>;

    std::size_t next(std::size_t i, const Masks& masks) {
        while (i < t_.size()) {
            if (i < base_ || i >= end_) {
                build(i - i % Stretch);
            }
            const std::size_t offset = i - base_;
            const std::uint64_t ahead = masks[offset / Width] >> (offset % Width);
            if (ahead != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(ahead));
            }
            i += Width - offset % Width;
        }
        return None;
    }

    void build(std::size_t base) {
        base_ = base;
        end_ = std::min(base + Stretch, t_.size());
#if defined(QUORVEL_ENGINE_AVX2)
        // The last character of a stretch is compared with the one after it, which must be there.
        if (end_ == base + Stretch && end_ < t_.size() && hasAvx2()) {
            buildAvx2();
            return;
        }
#endif
        buildPlain();
    }

    bool pairAt(std::size_t i) const {
        return t_[i] == first_ && (!hasSecond_ || (i + 1 < t_.size() && t_[i + 1] == second_));
    }

    void buildPlain() {
        block_ = {};
        top_ = {};
        for (std::size_t i = base_; i < end_; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << ((i - base_) % Width);
            const std::size_t w = (i - base_) / Width;
            switch (t_[i]) {
            case u'{':
            case u'}':
            case u'/':
            case u'"':
            case u'\'':
                block_[w] |= bit;
                top_[w] |= bit;
                break;
            case u';':
            case u'(':
            case u')':
            case u'[':
            case u']':
            case u'@':
                top_[w] |= bit;
                break;
            default:
                if (pairAt(i)) {
                    top_[w] |= bit;
                }
                break;
            }
        }
    }

#if defined(QUORVEL_ENGINE_AVX2)
    // The characters are looked at narrowed to bytes: the structural ones are all ASCII, and anything beyond
    // U+00FF narrows to 0x00 or 0xFF, which is none of them. A selector character narrows the same way, so its
    // mask may hold more than its own places; an extra stop costs only a moment of the scan.
    //
    // Each byte is classified by two table look-ups, one by its low and one by its high half, whose results
    // share a bit only for the characters looked for. Bits 0x80 and 0x40 mark what a block stops at ("/" and
    // quotes, braces); every bit marks what the top level stops at.
    [[gnu::target("avx2")]] void buildAvx2() {
        const __m256i byLow =
            _mm256_setr_epi8(0x04, 0, char(0x80), 0, 0, 0, 0, char(0x80), 0x01, 0x01, 0, 0x4A, 0, 0x48, 0, char(0x80),
                             0x04, 0, char(0x80), 0, 0, 0, 0, char(0x80), 0x01, 0x01, 0, 0x4A, 0, 0x48, 0, char(0x80));
        const __m256i byHigh = _mm256_setr_epi8(0, 0, char(0x81), 0x02, 0x04, 0x08, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, char(0x81), 0x02, 0x04, 0x08, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i first = _mm256_set1_epi8(narrow(first_));
        const __m256i second = _mm256_set1_epi8(narrow(second_));
        const char16_t* p = t_.data() + base_;
        for (std::size_t w = 0; w < Windows; ++w) {
            std::uint64_t block = 0;
            std::uint64_t top = 0;
            for (unsigned half = 0; half < 2; ++half, p += 32) {
                const __m256i bytes = narrowed(p);
                const __m256i low = _mm256_and_si256(bytes, nibble);
                const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
                const __m256i kind =
                    _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
                __m256i starts = _mm256_cmpeq_epi8(bytes, first);
                if (hasSecond_) {
                    starts = _mm256_and_si256(starts, _mm256_cmpeq_epi8(narrowed(p + 1), second));
                }
                const __m256i stops =
                    _mm256_andnot_si256(_mm256_cmpeq_epi8(kind, _mm256_setzero_si256()), _mm256_set1_epi8(char(0xFF)));
                const unsigned shift = half * 32;
                block |= bitsOf(_mm256_or_si256(kind, _mm256_slli_epi16(kind, 1))) << shift;
                top |= bitsOf(_mm256_or_si256(stops, starts)) << shift;
            }
            block_[w] = block;
            top_[w] = top;
        }
    }

    // 32 characters as bytes in text order (packing works per 128-bit lane; the permutation undoes that).
    [[gnu::target("avx2")]] static __m256i narrowed(const char16_t* p) {
        const auto* chunk = reinterpret_cast<const __m256i*>(p);
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_loadu_si256(chunk), _mm256_loadu_si256(chunk + 1)),
                                        0xD8);
    }

    static char narrow(char16_t c) {
        if (c >= 0x8000) {
            return 0;
        }
        return static_cast<char>(c > 0xFF ? 0xFF : c);
    }
    [[gnu::target("avx2")]] static std::uint64_t bitsOf(__m256i hits) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
    }
#endif

    View t_;
    char16_t first_;
    char16_t second_;
    bool hasSecond_;
    std::size_t base_ = 0;
    std::size_t end_ = 0;
    Masks block_{};
    Masks top_{};
};

// What a block left open at the end of the text still has open.
struct OpenBlock {
    std::size_t depth = 0;
    bool comment = false;
    bool string = false;
};

// Passes over the comment, string or lone "/" at `i` inside a block at `depth`. False when it runs to the end of
// the text; `open` then says what is left open.
bool passSpecial(View t, std::size_t& i, std::size_t depth, OpenBlock& open) {
    if (t[i] == u'/') {
        if (!opensComment(t, i)) {
            ++i;
        } else if ((i = skipComment(t, i)) == None) {
            open = {depth, true, false};
            return false;
        }
        return true;
    }
    bool unclosed = false;
    i = skipString(t, i, unclosed);
    if (unclosed) {
        open = {depth, false, true};
        return false;
    }
    return true;
}

// The "}" that closes the block whose "{" stands just before `i`, or None; `open` then says what is left open.
std::size_t skipBlock(StructureIndex& index, View t, std::size_t i, OpenBlock& open) {
    std::size_t depth = 1;
    while ((i = index.nextInBlock(i)) != None) {
        if (t[i] == u'{') {
            ++depth;
            ++i;
        } else if (t[i] == u'}') {
            if (--depth == 0) {
                return i;
            }
            ++i;
        } else if (!passSpecial(t, i, depth, open)) {
            return None;
        }
    }
    open = {depth, false, false};
    return None;
}

View trimBlanks(View value) {
    while (!value.empty() && isBlank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && isBlank(value.back())) {
        value.remove_suffix(1);
    }
    return value;
}

// Knuth-Morris-Pratt over a stream of characters: reports each end of an occurrence of the pattern in time
// linear in the characters fed, however often the pattern almost matches.
class Matcher {
public:
    explicit Matcher(View pattern) : pattern_(pattern), fallback_(pattern.size(), 0) {
        for (std::size_t i = 1, k = 0; i < pattern_.size(); ++i) {
            while (k > 0 && pattern_[i] != pattern_[k]) {
                k = fallback_[k - 1];
            }
            if (pattern_[i] == pattern_[k]) {
                ++k;
            }
            fallback_[i] = k;
        }
    }

    std::size_t size() const { return pattern_.size(); }
    bool idle() const { return matched_ == 0; }
    void reset() { matched_ = 0; }

    // True when `c` completes an occurrence.
    bool feed(char16_t c) {
        while (matched_ > 0 && pattern_[matched_] != c) {
            matched_ = fallback_[matched_ - 1];
        }
        if (pattern_[matched_] == c) {
            ++matched_;
        }
        if (matched_ < pattern_.size()) {
            return false;
        }
        matched_ = fallback_[matched_ - 1];
        return true;
    }

private:
    View pattern_;
    std::vector<std::size_t> fallback_;
    std::size_t matched_ = 0;
};

// The increasing positions at which an occurrence may begin, consumed in the same order as occurrences end.
class Starts {
public:
    void push(std::size_t i) { starts_.push_back(i); }
    void clear() {
        starts_.clear();
        head_ = 0;
    }
    bool contains(std::size_t start) {
        while (head_ < starts_.size() && starts_[head_] < start) {
            ++head_;
        }
        return head_ < starts_.size() && starts_[head_] == start;
    }

private:
    std::vector<std::size_t> starts_;
    std::size_t head_ = 0;
};

// The first index at or after `from` that is not a space or tab, for queries that only move forward: each
// stretch of blanks is walked once.
class NextNonBlank {
public:
    std::size_t operator()(View t, std::size_t from) {
        if (!(known_ && from >= from_ && (answer_ == None || from <= answer_))) {
            answer_ = None;
            for (std::size_t i = from; i < t.size(); ++i) {
                if (!isBlank(t[i])) {
                    answer_ = i;
                    break;
                }
            }
            from_ = from;
            known_ = true;
        }
        return answer_;
    }
    void forget() { known_ = false; }

private:
    bool known_ = false;
    std::size_t from_ = 0;
    std::size_t answer_ = None;
};

// One forward pass over the top level of a style sheet that finds the first rule block of which the selector
// is a whole member of the selector list. It follows comments, strings, brackets, at-rule preludes and blocks,
// so that the selector's characters inside any of them, or inside a longer selector, never count. Tabs around
// the selector count as spaces, so they are not part of what is looked for.
class RuleFinder {
public:
    explicit RuleFinder(View selector)
        : pattern_(trimBlanks(selector)), matcher_(pattern_), patternHasCr_(pattern_.find(u'\r') != None),
          index_(pattern_) {}

    // Scans on from where the last call stopped; the text may have grown at its end since.
    bool scan(View t, Positions& pos) {
        t_ = t;
        index_.attach(t);
        noCrLfAfter_ = None;
        nextNonBlank_.forget();
        if (pattern_.empty()) {
            i_ = t_.size();
            return false;
        }
        while (i_ < t_.size()) {
            if (quote_ != 0) {
                stringCharacter();
                continue;
            }
            if (matcher_.idle() && !skipOrdinary()) {
                break;
            }
            if (opensComment(t_, i_)) {
                comment();
            } else if (t_[i_] == u'{') {
                if (block(pos)) {
                    return true;
                }
            } else {
                character();
            }
        }
        return false;
    }

    // True when the text ended at the top level, outside any comment, string, bracket or at-rule prelude, so
    // that a block appended after it begins a rule of its own.
    bool endsClean() const {
        return open_.depth == 0 && !open_.comment && !open_.string && quote_ == 0 && brackets_.empty() && !atRule_;
    }

    // True when a rule of the selector was turned down only because no line break follows its "{": a one-line
    // rule on a last line that has no CR LF.
    bool missedLineEnd() const { return missedLineEnd_; }

    // What closes everything left open at the end of the text, innermost first.
    Text closers() const {
        Text closing;
        if (open_.comment) {
            closing += u"*/";
        }
        closing.append(brackets_.rbegin(), brackets_.rend());
        if (atRule_) {
            closing += u';';
        }
        closing.append(open_.depth, u'}');
        return closing;
    }

private:
    // While no occurrence is under way, only the characters that change the state and the places where the
    // selector's first two characters stand matter; they are found many at a time. False at the end of the text.
    bool skipOrdinary() {
        i_ = index_.nextAtTop(i_);
        if (i_ == None) {
            i_ = t_.size();
            return false;
        }
        return true;
    }

    // Whether an occurrence may begin at `p`: only blanks stand between it and the start of the prelude, a line
    // break, a "," of the list, or the end of a comment.
    bool beginsMember(std::size_t p) const {
        std::size_t k = p;
        while (k > preludeStart_ && isBlank(t_[k - 1])) {
            --k;
        }
        if (k == preludeStart_ || k == lastCommentEnd_) {
            return true;
        }
        return isLineBreak(t_[k - 1]) || t_[k - 1] == u',';
    }

    void character() {
        const char16_t c = t_[i_];
        const bool start = c == pattern_[0] && brackets_.empty() && beginsMember(i_);
        if (start) {
            starts_.push(i_);
        }
        switch (c) {
        case u'}':
        case u';':
            endPrelude(i_ + 1);
            ++i_;
            return;
        case u'"':
        case u'\'':
            quote_ = c;
            break;
        case u'(':
            brackets_.push_back(u')');
            break;
        case u'[':
            brackets_.push_back(u']');
            break;
        case u')':
        case u']':
            if (!brackets_.empty() && brackets_.back() == c) {
                brackets_.pop_back();
            }
            break;
        case u'@':
            atRule_ = true;
            break;
        default:
            break;
        }
        if (start || !matcher_.idle()) {
            feed(c);
        }
        ++i_;
    }

    void stringCharacter() {
        const char16_t c = t_[i_];
        if (isLineBreak(c)) {
            quote_ = 0; // the line break itself is read at the top level
            return;
        }
        if (c == u'\\' && i_ + 1 < t_.size() && !isLineBreak(t_[i_ + 1])) {
            if (!matcher_.idle()) {
                feed(c);
            }
            ++i_;
        } else if (c == quote_) {
            quote_ = 0;
        }
        if (!matcher_.idle()) {
            feed(t_[i_]);
        }
        ++i_;
    }

    void comment() {
        matcher_.reset();
        starts_.clear();
        const std::size_t end = skipComment(t_, i_);
        if (end == None) {
            open_.comment = true;
            i_ = t_.size();
            return;
        }
        if (!preludeHasContent_) {
            std::size_t k = preludeStart_;
            while (k < i_ && isWhite(t_[k])) {
                ++k;
            }
            preludeHasContent_ = k < i_;
            if (!preludeHasContent_) {
                preludeStart_ = end;
            }
        }
        lastCommentEnd_ = end;
        i_ = end;
    }

    // A "{" at the top level: the end of a prelude. Either it opens the block that is looked for, or the whole
    // block is passed over.
    bool block(Positions& pos) {
        const std::size_t brace = i_;
        if (pending_ != None && !atRule_ && noCrLfAfter_ == None && !lineBreakAfterPending(brace)) {
            const std::size_t lineEnd = findCrLf(t_, brace + 1);
            if (lineEnd != None) {
                pos.RulePos = pending_;
                pos.BracePos = brace;
                pos.LineEnd = lineEnd;
                pos.SearchStart = listStart();
                pos.CloseBracePos = skipBlock(index_, t_, brace + 1, open_);
                return true;
            }
            noCrLfAfter_ = brace; // nor after any later "{"
            missedLineEnd_ = true;
        }
        const std::size_t close = skipBlock(index_, t_, brace + 1, open_);
        if (close == None) {
            i_ = t_.size();
            return false;
        }
        endPrelude(close + 1);
        i_ = close + 1;
        return false;
    }

    // An occurrence of the selector ends at i_. It counts when it began a member of the list, lies wholly in
    // the prelude, and only blanks stand between it and a "{" or ",". Of those, the "{" of a rule must stand on
    // its selector's line, so a later one on a later line replaces an earlier one.
    void feed(char16_t c) {
        if (!matcher_.feed(c)) {
            return;
        }
        const std::size_t start = i_ + 1 - matcher_.size();
        if (!starts_.contains(start) || quote_ != 0 || !brackets_.empty()) {
            return;
        }
        const std::size_t next = nextNonBlank_(t_, i_ + 1);
        if (next == None || (t_[next] != u'{' && t_[next] != u',')) {
            return;
        }
        if (patternHasCr_ && findCrLf(t_.substr(0, i_ + 1), start + 1) != None) {
            return;
        }
        if (pending_ == None || lineBreakAfterPending(start + 1)) {
            pending_ = start;
            clearTo_ = start + 1;
        }
    }

    // Whether a CR LF begins after the pending occurrence and before `end`. Each stretch is looked at once.
    bool lineBreakAfterPending(std::size_t end) {
        if (end <= clearTo_) {
            return false;
        }
        if (findCrLf(t_.substr(0, std::min(end + 1, t_.size())), clearTo_) != None) {
            return true;
        }
        clearTo_ = end;
        return false;
    }

    void endPrelude(std::size_t next) {
        preludeStart_ = next;
        preludeHasContent_ = false;
        atRule_ = false;
        brackets_.clear();
        pending_ = None;
        matcher_.reset();
        starts_.clear();
    }

    // The start of the selector list's first line, but never before the "}", ";" or comment that precedes it.
    std::size_t listStart() const {
        std::size_t first = preludeStart_;
        while (first < pending_ && isWhite(t_[first])) {
            ++first;
        }
        std::size_t start = first;
        while (start > preludeStart_ && !isLineBreak(t_[start - 1])) {
            --start;
        }
        return start;
    }

    View t_;
    View pattern_;
    Matcher matcher_;
    bool patternHasCr_;
    StructureIndex index_;
    Starts starts_;
    NextNonBlank nextNonBlank_;
    std::size_t i_ = 0;
    std::u16string brackets_; // the closers of the open brackets, innermost last
    char16_t quote_ = 0;
    bool atRule_ = false;
    std::size_t preludeStart_ = 0;
    bool preludeHasContent_ = false;
    std::size_t lastCommentEnd_ = None;
    std::size_t pending_ = None;
    std::size_t clearTo_ = 0; // no CR LF begins after pending_ and before this
    std::size_t noCrLfAfter_ = None;
    bool missedLineEnd_ = false;
    OpenBlock open_;
};

// Line bookkeeping for the test that only spaces and tabs stand before a property on its line. The first
// character of a line is not looked at (nor the first two of the text), so "*color" still counts as "color".
class LineTest {
public:
    LineTest(View t, std::size_t from) : t_(t) {
        const std::size_t cr = lastCrLfBefore(t, from);
        examineFrom_ = cr == None ? 2 : cr + 3;
        for (std::size_t i = cr == None ? 0 : cr + 2; i < from; ++i) {
            pass(i);
        }
    }

    bool passes() const { return clean_; }

    void pass(std::size_t i) {
        if (isCrLf(t_, i)) {
            examineFrom_ = i + 3;
            clean_ = true;
        } else if (i >= examineFrom_ && !isBlank(t_[i])) {
            clean_ = false;
        }
    }

private:
    View t_;
    std::size_t examineFrom_ = 0;
    bool clean_ = true;
};

// Finds the declaration of `property` among the block's own declarations (not in comments, strings or nested
// blocks): the first occurrence with only blanks before it on its line and only blanks between it and a ":",
// or with no ":" after it anywhere.
void locateProperty(View t, View property, Positions& pos) {
    const std::size_t begin = pos.BracePos + 1;
    const std::size_t end = pos.CloseBracePos == None ? t.size() : pos.CloseBracePos;
    Matcher matcher(property);
    Starts starts;
    LineTest line(t, begin);
    NextNonBlank nextNonBlank;
    std::size_t nextColon = None;
    bool colonKnown = false;
    std::size_t depth = 1;
    char16_t quote = 0;
    bool inComment = false;
    const std::size_t belowSelectorLine = pos.LineEnd + 2;

    for (std::size_t i = begin; i < end; ++i) {
        const char16_t c = t[i];
        const bool plain = !inComment && quote == 0 && depth == 1;
        if (i == belowSelectorLine) {
            pos.InsertPos = plain ? i : None;
        }
        if (plain && line.passes()) {
            starts.push(i);
        }
        line.pass(i);
        if (inComment) {
            if (closesComment(t, i)) {
                line.pass(++i);
                inComment = false;
            }
        } else if (quote != 0) {
            if (c == quote || isLineBreak(c)) {
                quote = 0;
            } else if (c == u'\\' && i + 1 < end && !isLineBreak(t[i + 1])) {
                line.pass(++i);
            }
        } else if (opensComment(t, i)) {
            line.pass(++i);
            inComment = true;
            matcher.reset();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            matcher.reset();
        } else if (c == u'{') {
            ++depth;
            matcher.reset();
        } else if (c == u'}') {
            --depth;
            matcher.reset();
        } else if (depth == 1 && matcher.feed(c)) {
            const std::size_t start = i + 1 - matcher.size();
            if (!starts.contains(start)) {
                continue;
            }
            const std::size_t after = nextNonBlank(t, i + 1);
            if (after != None && t[after] == u':') {
                pos.PropPos = start;
                pos.ColonPos = after;
                return;
            }
            if (!colonKnown || (nextColon != None && nextColon <= i)) {
                nextColon = t.find(u':', i + 1);
                colonKnown = true;
            }
            if (nextColon == None) {
                pos.PropPos = start;
                return;
            }
        }
    }
}

// A value ends at its line's first ";" that no string, comment or bracket of that line encloses, at the line's
// CR LF, or at the block's "}", whichever comes first; without any of them it runs to the end of the text. A
// quote, "/*" or bracket that is not closed later on the line encloses nothing: a value being typed, such as an
// opening quote, must still end at the ";" written after it.
std::size_t valueEnd(View t, const Positions& pos) {
    const std::size_t from = pos.ColonPos + 1;
    const std::size_t blockEnd = pos.CloseBracePos == None ? t.size() : pos.CloseBracePos;
    std::size_t lineEnd = findCrLf(t, from);
    if (lineEnd == None || lineEnd > blockEnd) {
        lineEnd = blockEnd;
    }
    std::size_t lastDouble = None;
    std::size_t lastSingle = None;
    std::size_t lastBracket = None;
    std::size_t lastCommentEnd = None;
    for (std::size_t i = from; i < lineEnd; ++i) {
        const char16_t c = t[i];
        if (c == u'"') {
            lastDouble = i;
        } else if (c == u'\'') {
            lastSingle = i;
        } else if (c == u')' || c == u']') {
            lastBracket = i;
        } else if (closesComment(t, i) && i + 1 < lineEnd) {
            lastCommentEnd = i;
        }
    }
    const auto closedLater = [](std::size_t last, std::size_t i) { return last != None && last > i; };

    std::size_t brackets = 0;
    char16_t quote = 0;
    bool inComment = false;
    for (std::size_t i = from; i < lineEnd; ++i) {
        const char16_t c = t[i];
        if (inComment) {
            if (closesComment(t, i)) {
                ++i;
                inComment = false;
            }
        } else if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == u'\\') {
                ++i;
            }
        } else if (opensComment(t, i) && closedLater(lastCommentEnd, i + 1)) {
            ++i;
            inComment = true;
        } else if ((c == u'"' && closedLater(lastDouble, i)) || (c == u'\'' && closedLater(lastSingle, i))) {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            ++brackets;
        } else if ((c == u')' || c == u']') && brackets > 0) {
            --brackets;
        } else if (c == u';' && (brackets == 0 || !closedLater(lastBracket, i))) {
            return i;
        }
    }
    return lineEnd;
}

void trimSpaces(Text& selector) {
    const std::size_t first = selector.find_first_not_of(u' ');
    if (first == None) {
        selector.clear();
        return;
    }
    selector.erase(selector.find_last_not_of(u' ') + 1);
    selector.erase(0, first);
}

bool findRule(View t, View selector, Positions& pos) {
    RuleFinder finder(selector);
    return finder.scan(t, pos);
}

bool findDeclaration(View t, View selector, View property, Positions& pos) {
    if (!findRule(t, selector, pos)) {
        return false;
    }
    locateProperty(t, property, pos);
    return pos.PropPos != None;
}

// Appends an empty rule block for `selector` and finds it. After a last line that ends with "}" the block joins
// that line; after any other unfinished last line it starts a line of its own. Where the text ends inside a
// comment, string, bracket, at-rule prelude or block, that is closed first on a line of its own, since a block
// appended inside it would not be a rule. Leaves the text as it was when the block still cannot be found.
bool appendRule(Text& text, View selector, RuleFinder& finder, Positions& pos) {
    const std::size_t oldSize = text.size();
    if (finder.missedLineEnd()) {
        // The selector's rule is there but lacks the line break after it: giving it one is the smallest change
        // that lets the value go into it, rather than into a second block that reading would never reach.
        text += u"\r\n";
        if (findRule(text, selector, pos)) {
            return true;
        }
        text.resize(oldSize);
    }
    const bool endsWithCrLf = oldSize >= 2 && text.compare(oldSize - 2, 2, u"\r\n") == 0;
    const bool clean = finder.endsClean();
    if (clean && !endsWithCrLf && oldSize > 0 && text.back() != u'}') {
        text += u"\r\n";
    } else if (!clean) {
        if (!endsWithCrLf) {
            text += u"\r\n";
        }
        text += finder.closers();
        text += u"\r\n";
    }
    text += selector;
    text += u" {\r\n}\r\n";
    if (clean ? finder.scan(text, pos) : findRule(text, selector, pos)) {
        return true;
    }
    text.resize(oldSize);
    return false;
}

// A declaration line just below the selector line, so that the declaration set last comes first. In a block
// that closes on its selector line, the "}" moves to a line of its own and the declaration goes before it; where
// the selector line leaves a comment or nested block open, the declaration goes last, before the "}".
void insertDeclaration(Text& text, View property, View value, const Positions& pos) {
    Text line;
    line.reserve(property.size() + value.size() + 8);
    line += u"  ";
    line += property;
    line += u" : ";
    line += value;
    line += u";\r\n";
    const bool closesOnSelectorLine = pos.CloseBracePos != None && pos.CloseBracePos < pos.LineEnd;
    if (pos.CloseBracePos == None || (!closesOnSelectorLine && pos.InsertPos != None)) {
        text.insert(pos.LineEnd + 2, line);
        return;
    }
    const std::size_t cr = lastCrLfBefore(text, pos.CloseBracePos);
    const std::size_t lineStart = cr == None ? 0 : cr + 2;
    if (closesOnSelectorLine || !trimBlanks(View(text).substr(lineStart, pos.CloseBracePos - lineStart)).empty()) {
        line.insert(0, u"\r\n");
        text.insert(pos.CloseBracePos, line);
    } else {
        text.insert(lineStart, line);
    }
}

// A declaration with no ":" after it gets one, a space and the value right after its name; a ";" follows when
// the rest of its line would otherwise run on into the value.
void giveColon(Text& text, View value, std::size_t nameEnd, const Positions& pos) {
    const std::size_t blockEnd = pos.CloseBracePos == None ? text.size() : pos.CloseBracePos;
    std::size_t lineEnd = findCrLf(text, nameEnd);
    if (lineEnd == None || lineEnd > blockEnd) {
        lineEnd = blockEnd;
    }
    const View rest = trimBlanks(View(text).substr(nameEnd, lineEnd - nameEnd));
    Text insertion = u": ";
    insertion += value;
    if (!rest.empty() && rest.front() != u';') {
        insertion += u';';
    }
    text.insert(nameEnd, insertion);
}

// The declaration's line, without the part of it that lies outside the block.
std::pair<std::size_t, std::size_t> declarationLine(View t, const Positions& pos) {
    const std::size_t cr = lastCrLfBefore(t, pos.PropPos);
    const std::size_t lineStart = cr == None ? 0 : cr + 2;
    const bool startsInBlock = lineStart > pos.BracePos;
    const std::size_t from = startsInBlock ? lineStart : pos.BracePos + 1;
    const std::size_t blockEnd = pos.CloseBracePos == None ? t.size() : pos.CloseBracePos;
    const std::size_t lineEnd = findCrLf(t, pos.PropPos + 1);
    if (lineEnd != None && lineEnd < blockEnd) {
        return {from, startsInBlock ? lineEnd + 2 : lineEnd};
    }
    return {from, blockEnd};
}

bool holdsNothing(View t, const Positions& pos) {
    for (std::size_t i = pos.BracePos + 1; i < pos.CloseBracePos; ++i) {
        if (!isWhite(t[i])) {
            return false;
        }
    }
    return true;
}

void removeDeclaration(Text& text, View selector, View property) {
    Positions pos;
    if (!findRule(text, selector, pos)) {
        return;
    }
    locateProperty(text, property, pos);
    if (pos.PropPos != None) {
        const auto [from, to] = declarationLine(text, pos);
        text.erase(from, to - from);
        if (pos.CloseBracePos != None) {
            pos.CloseBracePos -= to - from;
        }
    }
    if (pos.CloseBracePos == None || !holdsNothing(text, pos)) {
        return;
    }
    std::size_t to = pos.CloseBracePos + 1;
    if (isCrLf(text, to)) {
        to += 2;
    }
    text.erase(pos.SearchStart, to - pos.SearchStart);
}

} // namespace

Pos FindSelector(const std::u16string& text, std::u16string& selector) {
    trimSpaces(selector);
    Positions pos;
    if (selector.empty() || !findRule(text, selector, pos)) {
        return 0;
    }
    return pos.RulePos + 1;
}

Pos FindProperty(const std::u16string& text, std::u16string& selector, const std::u16string& property) {
    trimSpaces(selector);
    Positions pos;
    if (selector.empty() || property.empty() || !findDeclaration(text, selector, property, pos)) {
        return 0;
    }
    return pos.PropPos + 1;
}

std::u16string SetStyle(std::u16string& text, std::u16string& selector, const std::u16string& property,
                        const std::u16string& value) {
    trimSpaces(selector);
    if (selector.empty() || property.empty()) {
        return text;
    }
    if (value.empty()) {
        removeDeclaration(text, selector, property);
        return text;
    }
    Positions pos;
    RuleFinder finder(selector);
    if (!finder.scan(text, pos) && !appendRule(text, selector, finder, pos)) {
        return text;
    }
    locateProperty(text, property, pos);
    if (pos.PropPos == None) {
        insertDeclaration(text, property, value, pos);
    } else if (pos.ColonPos == None) {
        giveColon(text, value, pos.PropPos + property.size(), pos);
    } else {
        pos.ValueEnd = valueEnd(text, pos);
        Text spaced = u" ";
        spaced += value;
        text.replace(pos.ColonPos + 1, pos.ValueEnd - pos.ColonPos - 1, spaced);
    }
    return text;
}

TextEdit SetStyleEdit(const std::u16string& text, std::u16string& selector, const std::u16string& property,
                      const std::u16string& value) {
    std::u16string after = text;
    SetStyle(after, selector, property, value);
    TextEdit edit;
    const std::size_t shorter = std::min(text.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && text[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && text[text.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    edit.position = prefix;
    edit.removed = text.size() - prefix - suffix;
    edit.inserted = after.substr(prefix, after.size() - prefix - suffix);
    edit.changed = edit.removed != 0 || !edit.inserted.empty();
    return edit;
}

std::u16string GetStyleValue(std::u16string& text, std::u16string& selector, const std::u16string& property) {
    trimSpaces(selector);
    Positions pos;
    if (selector.empty() || property.empty() || !findDeclaration(text, selector, property, pos) ||
        pos.ColonPos == None) {
        text.clear();
        return text;
    }
    pos.ValueEnd = valueEnd(text, pos);
    text = Text(trimBlanks(View(text).substr(pos.ColonPos + 1, pos.ValueEnd - pos.ColonPos - 1)));
    return text;
}

std::u16string ColorToHex(std::uint32_t& color) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string hex = u"#";
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t byte = color % 256;
        hex += digits[byte / 16];
        hex += digits[byte % 16];
        color /= 256;
    }
    return hex;
}

} // namespace mdlCSS
