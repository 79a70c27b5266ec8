/*
 * Holds an INI file as sections of lines that remember their original text, so Text() reproduces
 * every line nobody changed. Parse splits the text into lines and ParseLine classifies each one as
 * a header, a key or a kept line. Find locates a section (case rule chosen in the constructor);
 * RawValue and SetRaw then match keys without regard to case. The typed Read and Write calls wrap
 * these two, converting text between UTF-8 and code page 932, while the Path variants pass bytes
 * through unchanged.
 */
#include "app/settings_ini.h"

#include "app/comma_text.h"
#include "app/settings_storage.h"
#include "textio/unicode.h"

namespace qv {
namespace {

// Only a to z are shifted, by 32 down to upper case; every other byte, including bytes of 0x80 and
// above, stays as it is.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// UTF-8 never uses ASCII bytes inside a multi-byte character, so folding
// ASCII letters byte by byte is safe.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool WritableSectionName(std::string_view name) { return !name.empty() && !HasLineBreak(name); }

// ParseLine trims keys, so " A" would read back as "A"; an "=" would split the line at the wrong
// place, and a leading "[" makes ParseLine keep the line as it is.
bool WritableKeyName(std::string_view key) {
  return !Trim(key).empty() && Trim(key) == key && !HasLineBreak(key) &&
         key.find('=') == std::string_view::npos && key.front() != '[';
}

// Turns CR and LF into blanks, so the value stays on its key's line.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::vector<std::string> ToCp932(std::vector<std::string> items) {
  for (std::string& item : items) item = Utf8ToCp932(item);
  return items;
}

}  // namespace

std::string Cp932(std::string_view utf8) { return Utf8ToCp932(utf8); }

TIniFile::TIniFile(bool caseSensitiveSections) : caseSensitiveSections_(caseSensitiveSections) {}

void TIniFile::Parse(std::string_view utf8) {
  sections_.clear();
  while (!utf8.empty()) {
    // With no further break, substr(0, npos) takes the rest as the last line.
    const std::size_t end = utf8.find_first_of("\r\n");
    ParseLine(utf8.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF counts as one break, and a lone CR or LF as one too; "a\r\nb" gives the lines "a" and
    // "b". A trailing break leaves the text empty, so no empty last line is added.
    const bool crlf = utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n';
    utf8.remove_prefix(end + (crlf ? 2 : 1));
  }
}

void TIniFile::ParseLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  // rfind takes the last "]", so "[a]b] ;x" names "a]b"; close > 1 rejects "[]". The name is not
  // trimmed inside the brackets.
  const std::size_t close = trimmed.rfind(']');
  if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos && close > 1) {
    sections_.push_back({std::string(trimmed.substr(1, close - 1)), true, {}, std::string(line)});
    return;
  }
  // Lines before any header go into an unheaded, unnamed section, which Find never returns.
  if (sections_.empty()) sections_.push_back({"", false, {}, {}});
  const std::size_t eq = line.find('=');
  const std::string_view key = eq == std::string_view::npos ? "" : Trim(line.substr(0, eq));
  // Lines without "=", with an empty key or with a key starting "[" are kept whole with an empty
  // key.
  if (key.empty() || key.front() == '[') {
    sections_.back().lines.push_back({"", std::string(line), {}});
  } else {
    // The lead is kept only when blanks surround the key; " Row = 5" gives key "Row", lead " Row
    // =" and value " 5", the value untrimmed.
    const std::string_view lead = line.substr(0, eq + 1);
    sections_.back().lines.push_back({std::string(key), std::string(line.substr(eq + 1)),
                                      lead.size() == key.size() + 1 ? std::string() : std::string(lead)});
  }
}

void TIniFile::Load(const std::string& path) {
  const std::optional<std::string> bytes = ReadSettingsBytes(path);
  // A missing file, given as an empty optional, parses as empty text.
  Parse(bytes ? DecodeSettingsBytes(*bytes) : std::string());
}

std::string TIniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    // A section added by SetRaw has no stored header, so "[name]" is built from its name; the
    // unheaded section writes no header.
    if (s.headed && !s.header.empty()) out.append(s.header).append("\n");
    if (s.headed && s.header.empty()) out.append("[").append(s.name).append("]\n");
    for (const Line& line : s.lines) {
      if (!line.lead.empty()) out.append(line.lead);
      // Kept lines have neither key nor lead, so only their text is written.
      if (line.lead.empty() && !line.key.empty()) out.append(line.key).append("=");
      out.append(line.value).append("\n");
    }
  }
  return out;
}

void TIniFile::Save(const std::string& path) const { WriteFileAtomically(path, Text()); }

bool TIniFile::SameSection(std::string_view a, std::string_view b) const {
  return caseSensitiveSections_ ? a == b : EqualNoCase(a, b);
}

// Only the first matching headed section is found; later duplicates still appear in Text() but are
// never read or written.
const TIniFile::Section* TIniFile::Find(std::string_view section) const {
  for (const Section& s : sections_) {
    if (s.headed && SameSection(s.name, section)) return &s;
  }
  return nullptr;
}

TIniFile::Section* TIniFile::Find(std::string_view section) {
  // The non-const overload reuses the const search; the pointer refers into this object's own
  // sections_.
  return const_cast<Section*>(static_cast<const TIniFile*>(this)->Find(section));
}

bool TIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool TIniFile::KeyExists(std::string_view section, std::string_view key) const {
  return RawValue(section, key).has_value();
}

std::vector<std::string> TIniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    if (s.headed) names.push_back(s.name);
  }
  return names;
}

std::vector<std::string> TIniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = Find(section)) {
    for (const Line& line : s->lines) {
      if (!line.key.empty()) names.push_back(line.key);
    }
  }
  return names;
}

void TIniFile::EraseSection(std::string_view section) {
  // Removes every matching section, not just the first, together with its kept lines.
  std::erase_if(sections_, [&](const Section& s) { return s.headed && SameSection(s.name, section); });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = Find(section)) {
    std::erase_if(s->lines, [&](const Line& line) { return EqualNoCase(line.key, key); });
  }
}

std::optional<std::string> TIniFile::RawValue(std::string_view section,
                                              std::string_view key) const {
  const Section* s = Find(section);
  // An empty key is refused because kept lines have empty keys and would otherwise match; the
  // first line with the key wins.
  if (!s || key.empty()) return std::nullopt;
  for (const Line& line : s->lines) {
    if (EqualNoCase(line.key, key)) return line.value;
  }
  return std::nullopt;
}

void TIniFile::SetRaw(std::string_view section, std::string_view key, std::string_view value) {
  // Names that could not be read back are ignored without any signal to the caller.
  if (!WritableSectionName(section) || !WritableKeyName(key)) return;
  Section* s = Find(section);
  if (!s) s = &sections_.emplace_back(Section{std::string(section), true, {}, {}});
  for (Line& line : s->lines) {
    // Only the value changes; the line's lead stays, so blanks before "=" survive the rewrite.
    if (EqualNoCase(line.key, key)) {
      line.value = OneLine(value);
      return;
    }
  }
  s->lines.push_back({std::string(key), OneLine(value), {}});
}

void TIniFile::ReadText(std::string_view section, std::string_view key, std::string& value) const {
  // Text values are converted to code page 932; ReadPath below hands out the stored bytes
  // unchanged.
  if (const auto raw = RawValue(section, key)) value = Utf8ToCp932(*raw);
}

void TIniFile::ReadPath(std::string_view section, std::string_view key, std::string& value) const {
  if (const auto raw = RawValue(section, key)) value = *raw;
}

void TIniFile::ReadInt(std::string_view section, std::string_view key, int& value) const {
  const auto raw = RawValue(section, key);
  if (!raw) return;
  // A value that does not parse leaves the caller's value as it was.
  if (const auto parsed = ParseSettingsInt(*raw)) value = *parsed;
}

void TIniFile::ReadBool(std::string_view section, std::string_view key, bool& value) const {
  const auto raw = RawValue(section, key);
  if (!raw) return;
  if (const auto parsed = ParseSettingsBool(*raw)) value = *parsed;
}

void TIniFile::ReadColor(std::string_view section, std::string_view key,
                         TColorValue& value) const {
  const auto raw = RawValue(section, key);
  if (!raw) return;
  if (const auto parsed = ParseSettingsColor(*raw)) value = *parsed;
}

void TIniFile::ReadStyle(std::string_view section, std::string_view key, TFontStyle& value) const {
  const std::string name(key);
  // Three separate keys, each read on its own, so "Comment" reads "CommentBold", "CommentItalic"
  // and "CommentUnderline", and a missing one keeps its field.
  ReadBool(section, name + "Bold", value.Bold);
  ReadBool(section, name + "Italic", value.Italic);
  ReadBool(section, name + "Underline", value.Underline);
}

void TIniFile::ReadTextList(std::string_view section, std::string_view key,
                            std::vector<std::string>& value) const {
  if (const auto raw = RawValue(section, key)) value = ToCp932(SplitCommaText(*raw));
}

void TIniFile::ReadPathList(std::string_view section, std::string_view key,
                            std::vector<std::string>& value) const {
  if (const auto raw = RawValue(section, key)) value = SplitCommaText(*raw);
}

void TIniFile::WriteText(std::string_view section, std::string_view key, std::string_view cp932) {
  SetRaw(section, key, Cp932ToUtf8(cp932));
}

void TIniFile::WritePath(std::string_view section, std::string_view key, std::string_view path) {
  SetRaw(section, key, path);
}

void TIniFile::WriteInt(std::string_view section, std::string_view key, int value) {
  SetRaw(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  SetRaw(section, key, FormatSettingsBool(value));
}

void TIniFile::WriteColor(std::string_view section, std::string_view key, TColorValue value) {
  SetRaw(section, key, FormatSettingsColor(value));
}

void TIniFile::WriteStyle(std::string_view section, std::string_view key, const TFontStyle& value) {
  const std::string name(key);
  WriteBool(section, name + "Bold", value.Bold);
  WriteBool(section, name + "Italic", value.Italic);
  WriteBool(section, name + "Underline", value.Underline);
}

void TIniFile::WriteTextList(std::string_view section, std::string_view key,
                             const std::vector<std::string>& cp932Items) {
  std::vector<std::string> items;
  // Each item is converted to UTF-8 before joining, so the comma-text quoting works on the stored
  // form.
  for (const std::string& item : cp932Items) items.push_back(Cp932ToUtf8(item));
  SetRaw(section, key, JoinCommaText(items));
}

void TIniFile::WritePathList(std::string_view section, std::string_view key,
                             const std::vector<std::string>& paths) {
  SetRaw(section, key, JoinCommaText(paths));
}

}  // namespace qv
