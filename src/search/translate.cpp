/*
 * Implements tr over CP932 text by treating each character as a 16-bit code and mapping it through
 * a table with one entry per code. The constructor expands both lists (ranges and \n \r \t escapes
 * included) and fills the table. Target reads the table, inverted under c, and Apply copies,
 * replaces, deletes or squeezes each character in turn.
 */
#include "translate.h"

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

using Codes = std::vector<std::uint16_t>;

std::uint16_t CodeAt(std::string_view s, std::size_t i, std::size_t& length) {
  length = CharLengthAt(s, i);
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // A double-byte character becomes lead byte times 256 plus trail byte, so bytes 0x88 0x9F give
  // 0x889F; AppendCode splits it back.
  return length == 2 ? static_cast<std::uint16_t>(b(i) << 8 | b(i + 1)) : b(i);
}

bool IsCharacterCode(unsigned code) {
  if (code < 0x100) return !IsLeadByte(static_cast<unsigned char>(code));
  return IsLeadByte(static_cast<unsigned char>(code >> 8)) &&
         IsTrailByte(static_cast<unsigned char>(code & 0xFF));
}

void AppendCode(std::string& out, std::uint16_t code) {
  if (code >= 0x100) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// One list item: a character, possibly escaped. Sets `escaped` so that an
// escaped "-" is not taken for a range.
std::uint16_t ListChar(std::string_view list, std::size_t& pos, bool& escaped) {
  std::size_t n = 0;
  // A backslash that is the list's last byte is taken as itself.
  escaped = list[pos] == '\\' && pos + 1 < list.size();
  if (!escaped) {
    std::uint16_t code = CodeAt(list, pos, n);
    pos += n;
    return code;
  }
  ++pos;
  char c = list[pos];
  if (c == 'n' || c == 'r' || c == 't') {
    ++pos;
    return c == 'n' ? '\n' : c == 'r' ? '\r' : '\t';
  }
  std::uint16_t code = CodeAt(list, pos, n);
  pos += n;
  return code;
}

void AppendRange(Codes& codes, std::uint16_t first, std::uint16_t last) {
  if (first > last) throw EBRegExpError("invalid range in tr list");
  // A range walks every integer between the two codes and keeps only those that form a character,
  // so a double-byte range skips invalid trail bytes.
  for (unsigned code = first; code <= last; ++code)
    if (IsCharacterCode(code)) codes.push_back(static_cast<std::uint16_t>(code));
}

Codes ExpandList(std::string_view list) {
  Codes codes;
  std::size_t pos = 0;
  while (pos < list.size()) {
    bool escaped = false;
    std::uint16_t first = ListChar(list, pos, escaped);
    // A "-" at the end of the list is a literal character, not a range.
    bool range = pos + 1 < list.size() && list[pos] == '-';
    if (!range) {
      codes.push_back(first);
      continue;
    }
    ++pos;
    std::uint16_t last = ListChar(list, pos, escaped);
    AppendRange(codes, first, last);
  }
  return codes;
}

}  // namespace

Translation::Translation(std::string_view from, std::string_view to,
                         std::string_view options)
    : map_(0x10000, kNotInSet),
      complement_(options.find('c') != std::string_view::npos),
      delete_(options.find('d') != std::string_view::npos),
      squeeze_(options.find('s') != std::string_view::npos) {
  Codes source = ExpandList(from);
  Codes target = ExpandList(to);
  if (complement_) {
    // Every character outside `from` becomes the last character of `to`. With an empty `to`,
    // kNotInSet makes Target keep the code itself, and with d the default kDelete stays.
    if (!delete_) complementTarget_ = target.empty() ? kNotInSet : target.back();
    for (std::uint16_t code : source) map_[code] = 0;  // marks "excluded"
    return;
  }
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (map_[source[i]] != kNotInSet) continue;  // the first mention counts
    // A shorter `to` is padded with its last character, so "abc" to "x" maps all three to "x"; an
    // empty `to` maps each character to itself, so it still counts.
    if (i < target.size()) map_[source[i]] = target[i];
    else if (delete_) map_[source[i]] = kDelete;
    else map_[source[i]] = target.empty() ? source[i] : target.back();
  }
}

// What `code` becomes: kNotInSet (left alone), kDelete, or the new code.
std::int32_t Translation::Target(std::uint16_t code) const {
  if (!complement_) return map_[code];
  if (map_[code] != kNotInSet) return kNotInSet;
  return complementTarget_ == kNotInSet ? code : complementTarget_;
}

int Translation::Apply(std::string_view text, std::string& out) const {
  int count = 0;
  // Each untouched character resets this, so s merges only neighbouring translated characters:
  // "aab" with a-b to x and s gives "x" and a count of 3.
  std::int32_t lastTranslated = kNotInSet;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    std::uint16_t code = CodeAt(text, i, n);
    std::int32_t target = Target(code);
    if (target == kNotInSet) {
      out.append(text.substr(i, n));
      lastTranslated = kNotInSet;
      continue;
    }
    ++count;
    if (target == kDelete || (squeeze_ && target == lastTranslated)) continue;
    AppendCode(out, static_cast<std::uint16_t>(target));
    lastTranslated = target;
  }
  return count;
}

}  // namespace qv::regexp_detail
