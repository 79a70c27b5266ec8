// TQvEditor::BracketJump: the jump to the matching bracket. The search reads
// the screen rows with tabs expanded, so that a byte index is a display
// column, and counts only whole characters: a single-byte bracket is never
// a byte of a double-byte character.
#include "editor/qv_bracket_jump.h"

#include <vector>

#include "editor/qv_editor.h"
#include "textio/cp932.h"

namespace qv {
namespace {

constexpr std::string_view kSingleOpen = "{[(<\xA2";
constexpr std::string_view kSingleClose = "}])>\xA3";
// ｛［（＜〔〈《「『【 and ｝］）＞〕〉》」』】, two bytes each.
constexpr std::string_view kDoubleOpen =
    "\x81\x6F\x81\x6D\x81\x69\x81\x83\x81\x6B\x81\x71\x81\x73\x81\x75\x81\x77\x81\x79";
constexpr std::string_view kDoubleClose =
    "\x81\x70\x81\x6E\x81\x6A\x81\x84\x81\x6C\x81\x72\x81\x74\x81\x76\x81\x78\x81\x7A";

TBracketPartner FindIn(std::string_view bracket, std::string_view open, std::string_view close) {
  const std::size_t n = bracket.size();
  for (std::size_t i = 0; i + n <= open.size(); i += n) {
    if (open.substr(i, n) == bracket) return {std::string(close.substr(i, n)), true};
    if (close.substr(i, n) == bracket) return {std::string(open.substr(i, n)), false};
  }
  return {};
}

// Character start positions of an expanded row.
std::vector<int> CharStarts(std::string_view row) {
  std::vector<int> starts;
  for (std::size_t i = 0; i < row.size(); i += CharLengthAt(row, i)) {
    starts.push_back(static_cast<int>(i));
  }
  return starts;
}

struct TBracketScan {
  std::string_view Bracket;
  std::string_view Partner;
  int Balance = 1;
  // Counts the character at `col` of `row`; true when the balance reaches 0.
  bool Step(std::string_view row, int col) {
    const std::size_t n = CharLengthAt(row, static_cast<std::size_t>(col));
    if (n != Bracket.size()) return false;
    const std::string_view c = row.substr(static_cast<std::size_t>(col), n);
    if (c == Bracket) ++Balance;
    if (c == Partner) --Balance;
    return Balance == 0;
  }
};

}  // namespace

TBracketPartner BracketPartnerOf(std::string_view bracket) {
  if (bracket.size() == 1) return FindIn(bracket, kSingleOpen, kSingleClose);
  if (bracket.size() == 2) return FindIn(bracket, kDoubleOpen, kDoubleClose);
  return {};
}

namespace {

// The row with tabs replaced by the spaces they cover.
std::string ExpandedRow(const TEditor& ed, int row) {
  const std::string text = ed.ListString(row);
  const TColumnMap map = ed.ColumnMap(row);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      const int b = static_cast<int>(i);
      out.append(static_cast<std::size_t>(map.ColOfByte(b + 1) - map.ColOfByte(b)), ' ');
    } else {
      out += text[i];
    }
  }
  return out;
}

// Row and column of the partner, or row -1.
TCaretPos ScanForward(const TEditor& ed, TBracketScan& scan, int row, int fromCol) {
  for (int r = row; r < ed.ListCount(); ++r) {
    const std::string text = ExpandedRow(ed, r);
    for (int c : CharStarts(text)) {
      if (r == row && c < fromCol) continue;
      if (scan.Step(text, c)) return {r, c};
    }
  }
  return {-1, 0};
}

TCaretPos ScanBackward(const TEditor& ed, TBracketScan& scan, int row, int beforeCol) {
  for (int r = std::min(row, ed.ListCount() - 1); r >= 0; --r) {
    const std::string text = ExpandedRow(ed, r);
    const std::vector<int> starts = CharStarts(text);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      if (r == row && *it >= beforeCol) continue;
      if (scan.Step(text, *it)) return {r, *it};
    }
  }
  return {-1, 0};
}

}  // namespace

bool TQvEditor::BracketJump() {
  std::string bracket;
  if (Selected()) {
    bracket = SelText();
    SetSelLength(0);
  } else if (SelectionState() == sstHit) {
    HitToSelected();
    bracket = SelText();
    SetHitSelLength(0);
  } else {
    bracket = WordString();
  }
  const TBracketPartner partner = BracketPartnerOf(bracket);
  if (partner.Partner.empty() || Row() >= ListCount()) return false;
  TBracketScan scan{bracket, partner.Partner};
  const int width = static_cast<int>(bracket.size());
  const TCaretPos found = partner.Forward ? ScanForward(*this, scan, Row(), Col() + width)
                                          : ScanBackward(*this, scan, Row(), Col());
  if (found.Row < 0) return false;
  CleanSelection();
  SetRowCol(found.Row, found.Col);
  SetHitSelLength(width);
  return true;
}

}  // namespace qv
