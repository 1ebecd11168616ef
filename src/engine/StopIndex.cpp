#include "engine/StopIndex.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVEL_STOPINDEX_AVX2 1
#endif

namespace css {
namespace {

constexpr char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool foldedAt(std::u16string_view text, std::size_t at, std::u16string_view needle) {
    for (std::size_t k = 0; k < needle.size(); ++k) {
        if (folded(text[at + k]) != folded(needle[k])) {
            return false;
        }
    }
    return true;
}

std::size_t findFoldedPlain(std::u16string_view text, std::size_t from, std::u16string_view needle) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (foldedAt(text, i, needle)) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

} // namespace

StopIndex::StopIndex(std::u16string_view text, bool vectorised)
    : text_(text), vectorised_(vectorised && vectorUnitAvailable()) {}

void StopIndex::build(std::size_t base) {
    base_ = base;
    end_ = std::min(base + stretch, text_.size());
    marks_ = vectorised_ && end_ == base + stretch ? markVectorised(text_, base) : markPlain(text_, base);
}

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

#if defined(QUORVEL_STOPINDEX_AVX2)
namespace {

// 32 characters as bytes in text order. Saturation turns everything above U+00FF into 0x00 or 0xFF, neither of
// which is a stop character, so the bytes stand for the characters exactly as far as stops go.
[[gnu::target("avx2")]] __m256i narrowed(const char16_t* p) {
    const auto* chunk = reinterpret_cast<const __m256i*>(p);
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_loadu_si256(chunk), _mm256_loadu_si256(chunk + 1)),
                                    0xD8);
}

// Each byte is classified by two table look-ups, one by its low and one by its high half; they share a bit
// exactly for the stop characters, and one of the bits 0x61 exactly for the block stop characters:
//   0x01 for 0x22 0x27 0x2F (quotes, "/")    0x02 for 0x28 0x29 0x2C (brackets, ",")    0x04 for 0x3A 0x3B
//   0x08 for 0x40 ("@")                      0x10 for 0x5B 0x5D (square brackets)       0x20 for 0x5C (backslash)
//   0x40 for 0x7B 0x7D (braces)
[[gnu::target("avx2")]] StopIndex::Marks markAvx2(const char16_t* p) {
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
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
            const __m256i kind = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
            const auto plain = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(kind, zero)));
            const auto outside = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(kind, blockBits), zero)));
            all |= std::uint64_t{~plain} << (half * 32);
            block |= std::uint64_t{~outside} << (half * 32);
        }
        marks.all[w] = all;
        marks.block[w] = block;
    }
    return marks;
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
    for (; i + last + 16 <= text.size(); i += 16) {
        const auto* p = reinterpret_cast<const __m256i*>(text.data() + i);
        const auto* q = reinterpret_cast<const __m256i*>(text.data() + i + last);
        const __m256i a = _mm256_cmpeq_epi16(_mm256_or_si256(_mm256_loadu_si256(p), firstBit), first);
        const __m256i b = _mm256_cmpeq_epi16(_mm256_or_si256(_mm256_loadu_si256(q), lastBit), lastChar);
        auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(a, b))) & 0x55555555u;
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
            if (foldedAt(text, at, needle)) {
                return at;
            }
            mask &= mask - 1;
        }
    }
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
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

StopIndex::Marks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    if (!vectorUnitAvailable() || base + stretch > text.size()) {
        return markPlain(text, base);
    }
    return markAvx2(text.data() + base);
}
#else
std::size_t findFolded(std::u16string_view text, std::size_t from, std::u16string_view needle, bool) {
    return findFoldedPlain(text, from, needle);
}

bool StopIndex::vectorUnitAvailable() {
    return false;
}

StopIndex::Marks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    return markPlain(text, base);
}
#endif

} // namespace css
