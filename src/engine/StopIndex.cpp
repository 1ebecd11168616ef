/*
 * Turns style sheet text into bit masks, 1024 characters at a time, and finds text without regard
 * to ASCII case, each by a plain and a vector route that must agree. A StopIndex holds the marks
 * of one stretch; its search calls build() again whenever the index asked for lies outside that
 * stretch. The brace marking is static and keeps nothing between calls: the caller owns the array
 * it fills. Vector code loads whole blocks, so it runs only after a check of the processor and of
 * the text left, and the end of a text goes to the plain code.
 */
#include "engine/StopIndex.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Says only that the compiler can build the vector code. Whether it runs is decided at run time by
// vectorUnitAvailable() and widestBraceVector().
#define QUORVEL_STOPINDEX_AVX2 1
#endif

namespace css {
namespace {

// Lower-cases ASCII letters only: "Q" (0x51) becomes 0x71, while U+00C9 stays as it is. The vector
// search relies on the two cases differing in the single bit 0x20.
constexpr char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Does no bounds check of its own: the caller must make sure that `at` + needle.size() does not
// pass the end of the text.
bool foldedAt(std::u16string_view text, std::size_t at, std::u16string_view needle) {
    for (std::size_t k = 0; k < needle.size(); ++k) {
        if (folded(text[at + k]) != folded(needle[k])) {
            return false;
        }
    }
    return true;
}

// The reference search, which also finishes the last places for the vector one. Adding the
// needle's size on the left, instead of subtracting it on the right, keeps the unsigned sum from
// wrapping when the needle is longer than the text.
std::size_t findFoldedPlain(std::u16string_view text, std::size_t from, std::u16string_view needle) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (foldedAt(text, i, needle)) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

} // namespace

// Marks nothing yet: base_ and end_ start equal, so the first search finds its index outside the
// stretch and builds it. The flag is joined with the processor check here, so vectorised() tells
// what is really used. The text is held as a view and must outlive the index.
StopIndex::StopIndex(std::u16string_view text, bool vectorised)
    : text_(text), vectorised_(vectorised && vectorUnitAvailable()) {}

// `base` has to be a multiple of stretch, as find() passes it. The vector code takes full
// stretches only: in a text of 1500 characters the stretch at 0 may be vectorised, while the one
// at 1024 ends at 1500 and is marked plainly. Cutting end_ to the text keeps find() from trusting
// marks past it.
void StopIndex::build(std::size_t base) {
    base_ = base;
    end_ = std::min(base + stretch, text_.size());
    marks_ = vectorised_ && end_ == base + stretch ? markVectorised(text_, base) : markPlain(text_, base);
}

// Character base + 70 lands in word 1, bit 6. Bits past the end of the text stay zero, so a search
// runs over them without stopping.
StopIndex::Marks StopIndex::markPlain(std::u16string_view text, std::size_t base) {
    Marks marks;
    const std::size_t end = std::min(base + stretch, text.size());
    for (std::size_t i = base; i < end; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << ((i - base) % width);
        if (isStopCharacter(text[i])) {
            marks.all[(i - base) / width] |= bit;
        }
        if (isBlockStopCharacter(text[i])) {
            marks.block[(i - base) / width] |= bit;
        }
    }
    return marks;
}

namespace {

// A character as the vector unit's narrowing to bytes sees it.
constexpr std::uint8_t narrowedByte(char16_t c) {
    // Mirrors the signed saturation of the pack instruction: from 0x8000 up a character counts as
    // negative and becomes 0, and U+0100 to U+7FFF become 0xFF. The plain marking must narrow in
    // the same way, or its maybeSought bits would differ from the vector ones.
    return c >= 0x8000 ? 0 : c > 0xFF ? 0xFF : static_cast<std::uint8_t>(c);
}

// A sought character as a byte to compare with, and the bit set on both sides so that letters' cases agree.
struct SoughtByte {
    std::uint8_t value;
    std::uint8_t caseBit;
    // A letter is stored lower-cased with caseBit 0x20, so "A" (0x41 | 0x20) and "a" both give
    // 0x61. Anything else keeps caseBit 0, since setting the bit there would make unlike
    // characters equal.
    explicit SoughtByte(char16_t c)
        : value(narrowedByte(folded(c))),
          caseBit((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ? std::uint8_t{0x20} : std::uint8_t{0}) {}
    // May accept too much but never too little: a sought U+4E2D narrows to 0xFF and so matches
    // every character from U+00FF to U+7FFF. A hit is therefore only a candidate to be compared in
    // full.
    bool matches(char16_t c) const { return (narrowedByte(c) | caseBit) == value; }
};

} // namespace

void StopIndex::markBracesPlain(std::u16string_view text, std::size_t base, std::u16string_view sought,
                                BraceStretch& marks) {
    // The words below are filled by OR, so marks left in the array by an earlier call have to be
    // cleared first.
    marks = {};
    // `sought` must not be empty: the subtraction would wrap, and front() and back() would have
    // nothing to read.
    const std::size_t last = sought.size() - 1;
    const SoughtByte first(sought.front());
    const SoughtByte final(sought.back());
    const std::size_t end = std::min(base + stretch, text.size());
    for (std::size_t i = base; i < end; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << ((i - base) % width);
        BraceMarks& word = marks[(i - base) / width];
        const char16_t c = text[i];
        if (c == u'{') {
            word.open |= bit;
        } else if (c == u'}') {
            word.close |= bit;
        } else if (isHidingCharacter(c)) {
            word.hiding |= bit;
        }
        // Tested apart from the chain above, since the sought text may itself begin with a brace
        // or a quote. The last character is bounded by the text and not by the stretch: with five
        // characters sought, a start at base + 1022 looks at base + 1026, in the next stretch.
        if (first.matches(c) && i + last < text.size() && final.matches(text[i + last])) {
            word.maybeSought |= bit;
        }
    }
    for (BraceMarks& word : marks) {
        // At most 64 bits can be set in a word, so the count fits a byte.
        word.opens = static_cast<std::uint8_t>(std::popcount(word.open));
        word.closes = static_cast<std::uint8_t>(std::popcount(word.close));
    }
}

#if defined(QUORVEL_STOPINDEX_AVX2)
namespace {

// 32 characters as bytes in text order. Saturation turns everything above U+00FF into 0x00 or 0xFF, neither of
// which is a stop character, so the bytes stand for the characters exactly as far as stops go.
[[gnu::target("avx2")]] __m256i narrowed(const char16_t* p) {
    // Unaligned loads are used because `p` can point at any character; the brace marking also
    // calls this at p + last.
    const auto* chunk = reinterpret_cast<const __m256i*>(p);
    // The pack works within each 128-bit lane and leaves the 8-byte groups in the order first,
    // second, first, second. 0xD8 picks groups 0, 2, 1, 3 and so restores text order, without
    // which bit k would not stand for character k.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_loadu_si256(chunk), _mm256_loadu_si256(chunk + 1)),
                                    0xD8);
}

// Each byte is classified by two table look-ups, one by its low and one by its high half; they share a bit
// exactly for the stop characters, and one of the bits 0x61 exactly for the block stop characters:
//   0x01 for 0x22 0x27 0x2F (quotes, "/")    0x02 for 0x28 0x29 0x2C (brackets, ",")    0x04 for 0x3A 0x3B
//   0x08 for 0x40 ("@")                      0x10 for 0x5B 0x5D (square brackets)       0x20 for 0x5C (backslash)
//   0x40 for 0x7B 0x7D (braces)
[[gnu::target("avx2")]] StopIndex::Marks markAvx2(const char16_t* p) {
    // Each table is written twice because the shuffle looks up within its own 128-bit lane. For
    // "{" (0x7B) the low half gives 0x54 and the high half 0x40, sharing 0x40; for "+" (0x2B) they
    // give 0x54 and 0x03, which share nothing, so it is no stop.
    const __m256i byLow =
        _mm256_setr_epi8(0x08, 0, 0x01, 0, 0, 0, 0, 0x01, 0x02, 0x02, 0x04, 0x54, 0x22, 0x50, 0, 0x01, 0x08, 0, 0x01, 0,
                         0, 0, 0, 0x01, 0x02, 0x02, 0x04, 0x54, 0x22, 0x50, 0, 0x01);
    const __m256i byHigh = _mm256_setr_epi8(0, 0, 0x03, 0x04, 0x08, 0x30, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03,
                                            0x04, 0x08, 0x30, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i blockBits = _mm256_set1_epi8(0x61);
    const __m256i zero = _mm256_setzero_si256();
    StopIndex::Marks marks;
    for (std::size_t w = 0; w < StopIndex::windows; ++w) {
        std::uint64_t all = 0;
        std::uint64_t block = 0;
        for (unsigned half = 0; half < 2; ++half, p += 32) {
            const __m256i bytes = narrowed(p);
            const __m256i low = _mm256_and_si256(bytes, nibble);
            // There is no shift on single bytes, so the 16-bit shift brings in bits of the
            // neighbouring byte. The mask removes them and keeps the index below 16.
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
            const __m256i kind = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
            const auto plain = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(kind, zero)));
            const auto outside = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(kind, blockBits), zero)));
            // The compare finds the ordinary characters, so its mask is inverted. That happens
            // while it is still 32 bits wide; inverted after widening, the first half would set
            // all the upper bits of the word.
            all |= std::uint64_t{~plain} << (half * 32);
            block |= std::uint64_t{~outside} << (half * 32);
        }
        marks.all[w] = all;
        marks.block[w] = block;
    }
    return marks;
}

// The same look-ups with other tables: their halves share the bit 0x80 only for "{", 0x40 only for "}", 0x20
// only for 0x22 0x27 0x2F (quotes, "/") and 0x10 only for 0x5C (backslash). Shifting a byte left brings each of
// the lower bits in turn to the top, where the byte mask reads it. The sought text's first and last characters
// are compared on the narrowed bytes as well.
[[gnu::target("avx2,popcnt")]] void markBracesAvx2(const char16_t* p, std::u16string_view sought,
                                                   StopIndex::BraceStretch& marks) {
    const __m256i byLow =
        _mm256_setr_epi8(0, 0, 0x20, 0, 0, 0, 0, 0x20, 0, 0, 0, static_cast<char>(0x80), 0x10, 0x40, 0, 0x20, 0, 0,
                         0x20, 0, 0, 0, 0, 0x20, 0, 0, 0, static_cast<char>(0x80), 0x10, 0x40, 0, 0x20);
    const __m256i byHigh = _mm256_setr_epi8(0, 0, 0x20, 0, 0, 0x10, 0, static_cast<char>(0xC0), 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0x20, 0, 0, 0x10, 0, static_cast<char>(0xC0), 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const std::size_t last = sought.size() - 1;
    const SoughtByte first(sought.front());
    const SoughtByte final(sought.back());
    const __m256i firstValue = _mm256_set1_epi8(static_cast<char>(first.value));
    const __m256i firstBit = _mm256_set1_epi8(static_cast<char>(first.caseBit));
    const __m256i finalValue = _mm256_set1_epi8(static_cast<char>(final.value));
    const __m256i finalBit = _mm256_set1_epi8(static_cast<char>(final.caseBit));
    for (std::size_t w = 0; w < StopIndex::windows; ++w) {
        BraceMarks word;
        for (unsigned half = 0; half < 2; ++half, p += 32) {
            const __m256i bytes = narrowed(p);
            const __m256i low = _mm256_and_si256(bytes, nibble);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
            const __m256i kind = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
            // After a shift by 2 the bit 0x20 is on top, and after one more the bit 0x10. Bits
            // that cross into the next byte of a pair land at its low end, where the byte mask
            // does not look.
            const __m256i lower = _mm256_slli_epi16(kind, 2);
            const auto open = static_cast<std::uint32_t>(_mm256_movemask_epi8(kind));
            const auto close = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(kind, 1)));
            const auto hiding =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(lower, _mm256_slli_epi16(lower, 1))));
            const __m256i starts = _mm256_cmpeq_epi8(_mm256_or_si256(bytes, firstBit), firstValue);
            // Loads the text a second time, `last` characters further on, so that each bit pairs a
            // start with its own end. Over the whole stretch this reads `last` characters past it,
            // which the caller must have checked to exist.
            const __m256i ends = _mm256_cmpeq_epi8(_mm256_or_si256(narrowed(p + last), finalBit), finalValue);
            const auto sought32 = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(starts, ends)));
            word.open |= std::uint64_t{open} << (half * 32);
            word.close |= std::uint64_t{close} << (half * 32);
            word.hiding |= std::uint64_t{hiding} << (half * 32);
            word.maybeSought |= std::uint64_t{sought32} << (half * 32);
        }
        word.opens = static_cast<std::uint8_t>(__builtin_popcountll(word.open));
        word.closes = static_cast<std::uint8_t>(__builtin_popcountll(word.close));
        marks[w] = word;
    }
}

// 64 characters as bytes in text order, as narrowed() makes them.
[[gnu::target("avx512f,avx512bw")]] __m512i narrowed64(const char16_t* p) {
    // Packing leaves the first vector's 8-byte groups at the even places and the second's at the
    // odd ones, so the even ones are gathered first.
    const __m512i inOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    return _mm512_permutexvar_epi64(inOrder, _mm512_packus_epi16(_mm512_loadu_si512(p), _mm512_loadu_si512(p + 32)));
}

// The same marks with 64 characters a vector: the byte compares give the bit masks themselves.
[[gnu::target("avx512f,avx512bw,popcnt")]] void markBracesAvx512(const char16_t* p, std::u16string_view sought,
                                                                 StopIndex::BraceStretch& marks) {
    const __m512i openBrace = _mm512_set1_epi8('{');
    const __m512i closeBrace = _mm512_set1_epi8('}');
    const __m512i doubleQuote = _mm512_set1_epi8('"');
    const __m512i singleQuote = _mm512_set1_epi8('\'');
    const __m512i slash = _mm512_set1_epi8('/');
    const __m512i backslash = _mm512_set1_epi8('\\');
    const std::size_t last = sought.size() - 1;
    const SoughtByte first(sought.front());
    const SoughtByte final(sought.back());
    const __m512i firstValue = _mm512_set1_epi8(static_cast<char>(first.value));
    const __m512i firstBit = _mm512_set1_epi8(static_cast<char>(first.caseBit));
    const __m512i finalValue = _mm512_set1_epi8(static_cast<char>(final.value));
    const __m512i finalBit = _mm512_set1_epi8(static_cast<char>(final.caseBit));
    for (std::size_t w = 0; w < StopIndex::windows; ++w, p += StopIndex::width) {
        const __m512i bytes = narrowed64(p);
        BraceMarks word;
        // Bit k of the compare mask is character k of the window, so no halves have to be joined
        // as with 32-byte vectors.
        word.open = _mm512_cmpeq_epi8_mask(bytes, openBrace);
        word.close = _mm512_cmpeq_epi8_mask(bytes, closeBrace);
        word.hiding = _mm512_cmpeq_epi8_mask(bytes, doubleQuote) | _mm512_cmpeq_epi8_mask(bytes, singleQuote) |
                      _mm512_cmpeq_epi8_mask(bytes, slash) | _mm512_cmpeq_epi8_mask(bytes, backslash);
        word.maybeSought = _mm512_cmpeq_epi8_mask(_mm512_or_si512(bytes, firstBit), firstValue) &
                           _mm512_cmpeq_epi8_mask(_mm512_or_si512(narrowed64(p + last), finalBit), finalValue);
        word.opens = static_cast<std::uint8_t>(__builtin_popcountll(word.open));
        word.closes = static_cast<std::uint8_t>(__builtin_popcountll(word.close));
        marks[w] = word;
    }
}

// The needle's first and last characters are compared for 16 places at once; only places where both agree are
// compared in full. A letter is compared with the bit that tells its cases apart set on both sides.
[[gnu::target("avx2")]] std::size_t findFoldedAvx2(std::u16string_view text, std::size_t from,
                                                   std::u16string_view needle) {
    const std::size_t last = needle.size() - 1;
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto caseBit = [&](char16_t c) { return static_cast<short>(isLetter(c) ? 0x20 : 0); };
    const __m256i firstBit = _mm256_set1_epi16(caseBit(needle[0]));
    const __m256i lastBit = _mm256_set1_epi16(caseBit(needle[last]));
    const __m256i first = _mm256_set1_epi16(static_cast<short>(folded(needle[0])));
    const __m256i lastChar = _mm256_set1_epi16(static_cast<short>(folded(needle[last])));
    std::size_t i = from;
    // The bound covers the second load, which reaches text[i + last + 15]. It also means that a
    // candidate in this block has room for the whole needle, as foldedAt() requires.
    for (; i + last + 16 <= text.size(); i += 16) {
        const auto* p = reinterpret_cast<const __m256i*>(text.data() + i);
        const auto* q = reinterpret_cast<const __m256i*>(text.data() + i + last);
        const __m256i a = _mm256_cmpeq_epi16(_mm256_or_si256(_mm256_loadu_si256(p), firstBit), first);
        const __m256i b = _mm256_cmpeq_epi16(_mm256_or_si256(_mm256_loadu_si256(q), lastBit), lastChar);
        // The byte mask has two equal bits for each 16-bit character. Keeping the even ones leaves
        // one per character, at twice its place: bit 6 is the character at i + 3.
        auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(a, b))) & 0x55555555u;
        // Candidates are taken from the lowest bit up, so the first full match is the earliest
        // one. Clearing the lowest set bit moves on to the next candidate.
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
            if (foldedAt(text, at, needle)) {
                return at;
            }
            mask &= mask - 1;
        }
    }
    // Fewer than 16 starting places with room for the needle are left, so the plain search goes on
    // from `i`; nothing before it is looked at again.
    return findFoldedPlain(text, i, needle);
}

} // namespace

std::size_t findFolded(std::u16string_view text, std::size_t from, std::u16string_view needle, bool vectorised) {
    if (vectorised && StopIndex::vectorUnitAvailable()) {
        return findFoldedAvx2(text, from, needle);
    }
    return findFoldedPlain(text, from, needle);
}

bool StopIndex::vectorUnitAvailable() {
    static const bool yes = [] {
        // Fills in the processor data that the query below reads. It is needed when the first call
        // comes from a static initialiser, before the runtime has done this itself.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

int StopIndex::widestBraceVector() {
    static const int bits = [] {
        __builtin_cpu_init();
        // Both are needed: the byte compares and the pack belong to avx512bw, not to avx512f.
        if (__builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0) {
            return 512;
        }
        return vectorUnitAvailable() ? 256 : 0;
    }();
    return bits;
}

StopIndex::Marks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    // This is a public entry of its own, so it repeats the checks that build() makes. A stretch
    // cut short by the end of the text is marked plainly, since markAvx2() reads all 1024
    // characters.
    if (!vectorUnitAvailable() || base + stretch > text.size()) {
        return markPlain(text, base);
    }
    return markAvx2(text.data() + base);
}

void StopIndex::markBracesVectorised(std::u16string_view text, std::size_t base, std::u16string_view sought,
                                     BraceStretch& marks, int vectorBits) {
    // A request is cut down to what the processor has: 512 on a machine with AVX2 alone becomes
    // 256, and 0 asks for the widest.
    const int bits = std::min(vectorBits == 0 ? 512 : vectorBits, widestBraceVector());
    // The text must reach sought.size() - 1 characters past the stretch, for the shifted load that
    // compares last characters. With five characters sought at base 0 that takes 1028 characters;
    // a text of 1026 is marked plainly although its stretch is full.
    if (bits < 256 || base + stretch + sought.size() - 1 > text.size()) {
        markBracesPlain(text, base, sought, marks);
    } else if (bits >= 512) {
        markBracesAvx512(text.data() + base, sought, marks);
    } else {
        markBracesAvx2(text.data() + base, sought, marks);
    }
}
#else
// Without the vector code the same functions exist and lead to the plain ones, so callers need no
// condition of their own.
std::size_t findFolded(std::u16string_view text, std::size_t from, std::u16string_view needle, bool) {
    return findFoldedPlain(text, from, needle);
}

// Keeps vectorised_ false in every index, whatever its constructor was asked for.
bool StopIndex::vectorUnitAvailable() {
    return false;
}

StopIndex::Marks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    return markPlain(text, base);
}

int StopIndex::widestBraceVector() {
    return 0;
}

void StopIndex::markBracesVectorised(std::u16string_view text, std::size_t base, std::u16string_view sought,
                                     BraceStretch& marks, int) {
    markBracesPlain(text, base, sought, marks);
}
#endif

} // namespace css
