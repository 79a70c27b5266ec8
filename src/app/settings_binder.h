// Internal to the settings library: one list of a section's keys
// serves both directions. A section's keys are listed once in a template
// function over an "io" object; SectionReader reads each key into the
// record (keeping the record's value when the key is missing or bad) and
// SectionWriter writes each one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings_ini.h"

namespace qv::detail {

class SectionReader {
 public:
  SectionReader(const TIniFile& ini, std::string_view section) : ini_(ini), section_(section) {}
  void Text(std::string_view key, std::string& v) { ini_.ReadText(section_, key, v); }
  void Path(std::string_view key, std::string& v) { ini_.ReadPath(section_, key, v); }
  void Int(std::string_view key, int& v) { ini_.ReadInt(section_, key, v); }
  void Bool(std::string_view key, bool& v) { ini_.ReadBool(section_, key, v); }
  void Color(std::string_view key, TColorValue& v) { ini_.ReadColor(section_, key, v); }
  void Style(std::string_view key, TFontStyle& v) { ini_.ReadStyle(section_, key, v); }
  void TextList(std::string_view key, std::vector<std::string>& v) {
    ini_.ReadTextList(section_, key, v);
  }
  void PathList(std::string_view key, std::vector<std::string>& v) {
    ini_.ReadPathList(section_, key, v);
  }

 private:
  const TIniFile& ini_;
  std::string section_;
};

class SectionWriter {
 public:
  SectionWriter(TIniFile& ini, std::string_view section) : ini_(ini), section_(section) {}
  void Text(std::string_view key, const std::string& v) { ini_.WriteText(section_, key, v); }
  void Path(std::string_view key, const std::string& v) { ini_.WritePath(section_, key, v); }
  void Int(std::string_view key, const int& v) { ini_.WriteInt(section_, key, v); }
  void Bool(std::string_view key, const bool& v) { ini_.WriteBool(section_, key, v); }
  void Color(std::string_view key, const TColorValue& v) { ini_.WriteColor(section_, key, v); }
  void Style(std::string_view key, const TFontStyle& v) { ini_.WriteStyle(section_, key, v); }
  void TextList(std::string_view key, const std::vector<std::string>& v) {
    ini_.WriteTextList(section_, key, v);
  }
  void PathList(std::string_view key, const std::vector<std::string>& v) {
    ini_.WritePathList(section_, key, v);
  }

 private:
  TIniFile& ini_;
  std::string section_;
};

// "Bold"/"Italic"/"Underline" style keys and the like: a key name built
// from parts.
inline std::string Key(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string key(a);
  key += b;
  key += c;
  return key;
}

}  // namespace qv::detail
