// A record's extended-attribute name in its stored form: the name's bytes up to its first
// NUL, at most 32 of them, and zeros after, all 32 bytes written. Names are made and
// compared for every curve a worker builds and every record the writer stores, so the
// 32 bytes are handled in two vector registers instead of a measure, a copy and a compare.
#pragma once

#include <cstdint>
#include <emmintrin.h>

#include "cad/kernel/calc/dtb_record.h"

// The stored form of the 32 name bytes in lo and hi: cut at their first NUL.
inline void qoExAttrNameStore(char* to, __m128i lo, __m128i hi) {
    const __m128i zero = _mm_setzero_si128();
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, zero))) |
                         static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, zero))) << 16;
    const __m128i cut = _mm_set1_epi8(static_cast<char>(nul != 0 ? __builtin_ctz(nul) : 32));
    const __m128i first = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i second = _mm_add_epi8(first, _mm_set1_epi8(16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_and_si128(lo, _mm_cmpgt_epi8(cut, first)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                     _mm_and_si128(hi, _mm_cmpgt_epi8(cut, second)));
}

// The stored form of the 32 name bytes at `name`, which are all readable.
inline void qoExAttrNamePut(char* to, const char* name) {
    static_assert(kExAttrNameBytes == 32);
    qoExAttrNameStore(to, _mm_loadu_si128(reinterpret_cast<const __m128i*>(name)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + 16)));
}

// Whether two stored names (32 bytes each) are the same.
inline bool qoExAttrNameEquals(const char* a, const char* b) {
    const __m128i lo = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i hi = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16)));
    return _mm_movemask_epi8(_mm_and_si128(lo, hi)) == 0xFFFF;
}
