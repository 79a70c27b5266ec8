/*
 * Finds a byte string using memchr for a one-byte needle, an SSE2 scan of sixteen starts at a time
 * where SSE2 is available, and string_view::find for the rest.
 */
#include "search/find_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

std::size_t FindBytes(std::string_view hay, std::string_view needle) {
  const std::size_t n = hay.size();
  const std::size_t m = needle.size();
  if (m == 0) return 0;
  if (m > n) return std::string_view::npos;
  const char* h = hay.data();
  if (m == 1) {
    const void* at = std::memchr(h, needle[0], n);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - h) : std::string_view::npos;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  // Block i tests the starts i..i+15, reading up to byte i + 15 + m - 1.
  for (; i + 15 + m - 1 < n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      // ctz takes the lowest candidate first, so the earliest start is returned.
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      // The first and last bytes already agree, so only the m - 2 bytes between them are compared;
      // for m = 2 that is zero bytes.
      if (std::memcmp(h + at + 1, needle.data() + 1, m - 2) == 0) return at;
      mask &= mask - 1;
    }
  }
#endif
  // The last starts (fewer than sixteen, or all without SSE2).
  const std::size_t at = hay.substr(i).find(needle);
  return at == std::string_view::npos ? at : i + at;
}

}  // namespace qv
