// The bracket pairs of the matching-bracket jump: single-byte brackets
// (with the half-width corner brackets 0xA2 / 0xA3) and full-width ones.
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct TBracketPartner {
  std::string Partner;   // empty when the text is no bracket
  bool Forward = false;  // true for an opening bracket (its partner follows)
};

// The partner of a bracket given as its bytes (one or two).
TBracketPartner BracketPartnerOf(std::string_view bracket);

}  // namespace qv
