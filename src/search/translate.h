// Character translation for "tr" commands. Internal to the
// regular-expression wrapper.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::regexp_detail {

class Translation {
 public:
  // `from` and `to` as written between the delimiters; `options` of "tr".
  // Throws EBRegExpError for a reversed range.
  Translation(std::string_view from, std::string_view to, std::string_view options);

  // Translates `text` into `out`; returns the number of characters
  // translated or deleted.
  int Apply(std::string_view text, std::string& out) const;

 private:
  static constexpr std::int32_t kNotInSet = -1;
  static constexpr std::int32_t kDelete = -2;
  std::int32_t Target(std::uint16_t code) const;

  std::vector<std::int32_t> map_;  // one entry per character code
  bool complement_ = false;
  bool delete_ = false;
  bool squeeze_ = false;
  std::int32_t complementTarget_ = kDelete;
};

}  // namespace qv::regexp_detail
