// Word wrap: the wrap settings and the cutting of text into screen rows.
//
// A logical line longer than the wrap width W is cut greedily on display
// columns: a double-byte character never straddles the edge, tabs never reach
// past a multiple of W, and optionally the row ends after a word delimiter,
// punctuation may hang past the edge, and the Japanese line-start and
// line-end rules keep opening brackets off row ends and closing marks off
// row starts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/row_attributes.h"

namespace qv {

class TEditorWrapOption {
 public:
  // Defaults, as code-page-932 bytes.
  static const char* const kDefaultPunctuationStr;  // "、。，．,.｡､"
  static const char* const kDefaultLeadStr;         // "（［｛「『([{｢"
  // "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ"
  static const char* const kDefaultFollowStr;
  static constexpr int kMinWrapByte = 20;
  static constexpr int kMaxWrapByte = 250;

  TEditorWrapOption();

  int WrapByte() const { return wrapByte_; }
  void SetWrapByte(int value);  // clamped to 20..250
  bool WordBreak() const { return wordBreak_; }
  void SetWordBreak(bool value);
  bool FollowPunctuation() const { return followPunctuation_; }
  void SetFollowPunctuation(bool value);
  const std::string& PunctuationStr() const { return punctuationStr_; }
  void SetPunctuationStr(std::string_view value);
  bool Leading() const { return leading_; }
  void SetLeading(bool value);
  const std::string& LeadStr() const { return leadStr_; }
  void SetLeadStr(std::string_view value);
  const std::string& FollowStr() const { return followStr_; }
  void SetFollowStr(std::string_view value);
  bool FollowRetMark() const { return followRetMark_; }
  void SetFollowRetMark(bool value);

  // Copies every property and raises OnChange once (when anything differed).
  void Assign(const TEditorWrapOption& other);

  // Raised after any property changed its value.
  std::function<void()> OnChange;

 private:
  template <typename T>
  void Set(T& field, T value);

  int wrapByte_ = 80;
  bool wordBreak_ = false;
  bool followPunctuation_ = false;
  bool leading_ = false;
  bool followRetMark_ = false;
  std::string punctuationStr_;
  std::string leadStr_;
  std::string followStr_;
};

// What the cutting needs besides the option object.
struct TWrapSettings {
  bool WordWrap = false;
  int Width = 80;   // W in display columns (already clamped or window-fitted)
  int TabSize = 8;  // TabSpaceCount
  const TEditorWrapOption* Option = nullptr;  // null: all rules off
};

struct TSplitRow {
  std::string Text;
  TRowAttribute Attribute = raCrlf;
  friend bool operator==(const TSplitRow&, const TSplitRow&) = default;
};

// Rows never hold a NUL byte. Text handed to the row store shows each NUL as
// this character instead, so that nothing after it is lost.
inline constexpr char kNulStandIn = '?';

// Cuts a text into rows: first into lines at CR LF, CR or LF (a final line
// break gives no extra line; a NUL byte becomes kNulStandIn), then, with word
// wrap on, every line into rows no wider than the width. Rows that continue
// their line are raWrapped, the last row of each line raCrlf; the caller sets
// the last row's attribute. An empty text gives no rows.
std::vector<TSplitRow> SplitIntoRows(std::string_view text, const TWrapSettings& settings);

// Cuts one line (no CR/LF inside) and appends its rows to out.
void CutLine(std::string_view line, const TWrapSettings& settings, std::vector<TSplitRow>& out);

// Cuts one row at a time, at any row start of a line: what CutLine would make
// the row that starts there. Used to cut the rows after a change again where
// they lie. What a cut looks at is prepared once: a row of plain bytes (no
// byte that a tab, a double-byte character or a rule of the wrap option
// could stop at) is Width bytes without a column map.
class TRowCutter {
 public:
  explicit TRowCutter(const TWrapSettings& settings);
  // The bytes past a row's start that a cut may look at: Cut needs at least
  // this many bytes of the line, or all of it up to its end.
  std::size_t LookAhead() const { return static_cast<std::size_t>(settings_.Width) + 5; }
  struct TRow {
    std::size_t Length = 0;
    bool Last = false;  // no row of the line follows it
    friend bool operator==(const TRow&, const TRow&) = default;
  };
  // The row at the front of `rest`, the line's bytes from one of its row
  // starts: all of them to the line's end (lineEnds) or at least
  // LookAhead() of them. An empty rest at the line's end is the empty last
  // row that follows a row ending exactly at the line's end.
  TRow Cut(std::string_view rest, bool lineEnds) const;

 private:
  TWrapSettings settings_;
  bool plain_[256] = {};
  bool onlyRange_ = true;  // plain_ is exactly 0x20..0x7E
  bool noRules_ = true;    // no rule of the wrap option is on
  bool retMarkHangs_ = false;
};

// The number of rows CutLine would make of one line (1 with word wrap off).
int CountWrappedRows(std::string_view line, const TWrapSettings& settings);

// Display width of a line with tabs expanded as the wrap column map does.
int WrapDisplayWidth(std::string_view line, const TWrapSettings& settings);

}  // namespace qv
