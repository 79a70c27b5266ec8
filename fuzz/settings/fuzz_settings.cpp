// The settings reader and writer. Any bytes are decoded as a settings file
// and parsed; then:
//   - writing the parsed file and parsing that again changes nothing (the
//     writer keeps every line it does not own);
//   - every key reads back the same value after the rewrite;
//   - a key set to a value from the input reads back as that value (line
//     breaks become blanks), and no other key changes;
//   - comma text of items from the input splits back into the same items;
//   - the value parsers take any text without failing.
#include <cstdint>
#include <string>
#include <vector>

#include "app/comma_text.h"
#include "app/settings_ini.h"
#include "app/settings_storage.h"
#include "app/settings_values.h"
#include "fuzz_check.h"

namespace {

using qv::fuzz::Check;

std::string Fold(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// "section\nkey" as the file matches them (key names and, unless the file
// is a history file, section names without regard to letter case).
std::string Name(std::string_view section, std::string_view key, bool pathSections) {
  return (pathSections ? std::string(section) : Fold(std::string(section))) + "\n" +
         Fold(std::string(key));
}

std::vector<std::pair<std::string, std::string>> AllValues(const qv::TIniFile& ini, bool pathSections) {
  std::vector<std::pair<std::string, std::string>> all;
  for (const std::string& section : ini.SectionNames()) {
    for (const std::string& key : ini.KeyNames(section)) {
      all.emplace_back(Name(section, key, pathSections), ini.RawValue(section, key).value_or("<missing>"));
    }
  }
  return all;
}

void ValueParsers(std::string_view text) {
  qv::ParseSettingsInt(text);
  qv::ParseSettingsBool(text);
  if (const auto color = qv::ParseSettingsColor(text)) {
    Check(qv::ParseSettingsColor(qv::FormatSettingsColor(*color)) == color, "colour round trip");
  }
  if (const auto shortcut = qv::ParseShortcutText(text)) {
    Check(qv::ParseShortcutText(qv::FormatShortcutText(*shortcut)).has_value(), "shortcut round trip");
  }
}

void CommaText(std::string_view text) {
  std::vector<std::string> items;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\x01', start), text.size());
    items.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::string joined = qv::JoinCommaText(items);
  const std::vector<std::string> back = qv::SplitCommaText(joined);
  // An empty list and a list of one empty item are both written as nothing.
  if (!(items.size() == 1 && items[0].empty())) Check(back == items, "comma text round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::Input in(data, size);
  const std::string value(in.Until('\0'));
  const std::string file = qv::DecodeSettingsBytes(in.Rest());
  for (const bool pathSections : {false, true}) {
    qv::TIniFile ini(pathSections);
    ini.Parse(file);
    const std::string text = ini.Text();
    const auto values = AllValues(ini, pathSections);
    qv::TIniFile again(pathSections);
    again.Parse(text);
    Check(again.Text() == text, "rewrite is stable");
    Check(AllValues(again, pathSections) == values, "values survive a rewrite");
    const std::vector<std::string> sections = ini.SectionNames();
    const std::string section = sections.empty() ? "New" : sections.back();
    const std::vector<std::string> keys = ini.KeyNames(section);
    const std::string key = keys.empty() ? "Key" : keys.front();
    again.SetRaw(section, key, value);
    qv::TIniFile reread(pathSections);
    reread.Parse(again.Text());
    std::string expected = value;
    for (char& c : expected) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    Check(reread.RawValue(section, key) == expected, "a written value reads back");
    auto others = AllValues(reread, pathSections);
    auto before = values;
    const std::string written = Name(section, key, pathSections);
    std::erase_if(others, [&](const auto& kv) { return kv.first == written; });
    std::erase_if(before, [&](const auto& kv) { return kv.first == written; });
    Check(others == before, "writing one key leaves the others");
  }
  ValueParsers(value);
  CommaText(value);
  return 0;
}
