/*
 * Steps character by character from 0; overshooting i marks a trail byte.
 */
#include "cp932.h"

namespace qv {

bool IsTrailPosition(std::string_view s, std::size_t i) {
  std::size_t p = 0;
  while (p < i) p += CharLengthAt(s, p);
  return p > i;
}

}  // namespace qv
