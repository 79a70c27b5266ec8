// Finding a byte string in a large text, the inner loop of grep.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv {

// The first position of `needle` in `hay`, or std::string_view::npos; an
// empty needle is found at 0. Sixteen positions are tested at a time for the
// needle's first and last byte together, and only where both agree are the
// bytes between compared: a pair of bytes a fixed distance apart is rare in
// text even when each byte alone (a UTF-8 lead byte, a space) is common.
std::size_t FindBytes(std::string_view hay, std::string_view needle);

}  // namespace qv
