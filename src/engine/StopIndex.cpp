#include "engine/StopIndex.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVEL_STOPINDEX_AVX2 1
#endif

namespace css {

StopIndex::StopIndex(std::u16string_view text, bool vectorised)
    : text_(text), vectorised_(vectorised && vectorUnitAvailable()) {}

void StopIndex::build(std::size_t base) {
    base_ = base;
    end_ = std::min(base + Stretch, text_.size());
    masks_ = vectorised_ && end_ == base + Stretch ? markVectorised(text_, base) : markPlain(text_, base);
}

StopIndex::Masks StopIndex::markPlain(std::u16string_view text, std::size_t base) {
    Masks masks{};
    const std::size_t end = std::min(base + Stretch, text.size());
    for (std::size_t i = base; i < end; ++i) {
        if (isStopCharacter(text[i])) {
            masks[(i - base) / Width] |= std::uint64_t{1} << ((i - base) % Width);
        }
    }
    return masks;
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
// exactly for the stop characters. High halves 2, 3, 4, 5 and 7 have one bit each; the low table holds, for
// each low half, the bits of the high halves that make a stop with it:
// 0x22 " 0x27 ' 0x28 ( 0x29 ) 0x2C , 0x2F /   0x3A : 0x3B ;   0x40 @   0x5B [ 0x5C \ 0x5D ]   0x7B { 0x7D }
[[gnu::target("avx2")]] StopIndex::Masks markAvx2(const char16_t* p) {
    const __m256i byLow =
        _mm256_setr_epi8(0x04, 0, 0x01, 0, 0, 0, 0, 0x01, 0x01, 0x01, 0x02, 0x1A, 0x09, 0x18, 0, 0x01, 0x04, 0, 0x01, 0,
                         0, 0, 0, 0x01, 0x01, 0x01, 0x02, 0x1A, 0x09, 0x18, 0, 0x01);
    const __m256i byHigh = _mm256_setr_epi8(0, 0, 0x01, 0x02, 0x04, 0x08, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01,
                                            0x02, 0x04, 0x08, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    StopIndex::Masks masks{};
    for (std::size_t w = 0; w < StopIndex::Windows; ++w) {
        std::uint64_t bits = 0;
        for (unsigned half = 0; half < 2; ++half, p += 32) {
            const __m256i bytes = narrowed(p);
            const __m256i low = _mm256_and_si256(bytes, nibble);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
            const __m256i kind = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
            const auto plain = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(kind, zero)));
            bits |= std::uint64_t{~plain} << (half * 32);
        }
        masks[w] = bits;
    }
    return masks;
}

} // namespace

bool StopIndex::vectorUnitAvailable() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

StopIndex::Masks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    if (!vectorUnitAvailable() || base + Stretch > text.size()) {
        return markPlain(text, base);
    }
    return markAvx2(text.data() + base);
}
#else
bool StopIndex::vectorUnitAvailable() {
    return false;
}

StopIndex::Masks StopIndex::markVectorised(std::u16string_view text, std::size_t base) {
    return markPlain(text, base);
}
#endif

} // namespace css
