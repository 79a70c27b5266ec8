// An INI-style settings file held in memory: "[Section]" lines start
// sections, "Key=Value" lines set keys, the value being the rest of the line.
// Sections and keys keep their file order; lines that are neither (comments,
// damage) are kept as they are, and so are a header line's blanks and what
// follows its "]", and the blanks around a key, so a rewrite loses nothing it
// did not touch. Erasing a section drops its lines, comments included.
//
// The text is held as UTF-8, the code of the files on disk. Names of sections
// and keys are given as they are stored (key names are ASCII; a history
// file's section names are file-system paths). Values are handed out in two
// forms: text values converted to the internal code page 932, and path
// values left in the file-system bytes.
//
// Every Read call takes the caller's current value as its default: a key
// that is missing, or whose value does not parse, leaves it unchanged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_values.h"

namespace qv {

class TIniFile {
 public:
  // Key names always match without regard to ASCII letter case. Section names
  // do too, unless `caseSensitiveSections` (the history file, whose section
  // names are case-sensitive file paths).
  explicit TIniFile(bool caseSensitiveSections = false);

  // Replaces the contents by the given UTF-8 text (line ends CR LF, CR or LF).
  void Parse(std::string_view utf8);
  // Replaces the contents by a file's text (see DecodeSettingsBytes). A
  // missing file gives an empty file; one that cannot be read throws
  // TSettingsError.
  void Load(const std::string& path);
  // The whole text: UTF-8, every line ended by LF.
  std::string Text() const;
  // Writes Text() to `path` atomically (WriteFileAtomically).
  void Save(const std::string& path) const;
  void Clear() { sections_.clear(); }

  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // The stored value as it is (UTF-8), or nothing when the key is missing.
  std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;
  // Sets a key, adding the section (at the end) and the key (at the end of
  // its section) when missing. CR and LF in a value become blanks, so a value
  // can never start a line of its own. A section or key name that could not
  // be read back (empty, holding CR or LF, a key holding "=" or starting
  // with "[") is not written.
  void SetRaw(std::string_view section, std::string_view key, std::string_view value);

  // Typed reads; each leaves `value` unchanged unless the key parses.
  void ReadText(std::string_view section, std::string_view key, std::string& value) const;
  void ReadPath(std::string_view section, std::string_view key, std::string& value) const;
  void ReadInt(std::string_view section, std::string_view key, int& value) const;
  void ReadBool(std::string_view section, std::string_view key, bool& value) const;
  void ReadColor(std::string_view section, std::string_view key, TColorValue& value) const;
  // Reads key+"Bold", key+"Italic" and key+"Underline" one by one.
  void ReadStyle(std::string_view section, std::string_view key, TFontStyle& value) const;
  // Comma-text lists of texts (converted) or of paths (kept as they are).
  void ReadTextList(std::string_view section, std::string_view key,
                    std::vector<std::string>& value) const;
  void ReadPathList(std::string_view section, std::string_view key,
                    std::vector<std::string>& value) const;

  void WriteText(std::string_view section, std::string_view key, std::string_view cp932);
  void WritePath(std::string_view section, std::string_view key, std::string_view path);
  void WriteInt(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteColor(std::string_view section, std::string_view key, TColorValue value);
  void WriteStyle(std::string_view section, std::string_view key, const TFontStyle& value);
  void WriteTextList(std::string_view section, std::string_view key,
                     const std::vector<std::string>& cp932Items);
  void WritePathList(std::string_view section, std::string_view key,
                     const std::vector<std::string>& paths);

 private:
  struct Line {
    std::string key;    // empty for a line kept as it is
    std::string value;  // the value, or the whole kept line
    // The line as read up to and including "=" (blanks around the key),
    // written back in front of a changed value; empty for a new key.
    std::string lead;
  };
  struct Section {
    std::string name;
    bool headed = true;  // false for lines before the first section header
    std::vector<Line> lines;
    // The header line as read (blanks, and a comment after "]"), written
    // back as it was; empty for a new section.
    std::string header;
  };

  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);
  bool SameSection(std::string_view a, std::string_view b) const;
  void ParseLine(std::string_view line);

  bool caseSensitiveSections_;
  std::vector<Section> sections_;
};

// Code-page-932 text for UTF-8 source text (defaults written in the source).
std::string Cp932(std::string_view utf8);

}  // namespace qv
