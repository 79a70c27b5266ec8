// A reference model of one document and a driver that applies the same
// operation to a TEditor and to the model, comparing every answer after
// every step. The model is the text as one string (CR LF after every line
// that has a break), the undo history as whole texts and the save point as a
// step count: too simple to be wrong. The editor is asked through its public
// answers: the text, the modified flag, the line index, offsets, the rows
// of each line against a fresh wrap, the stored lexer states against a full
// lexing, and the lines a text observer (as the recovery journal does) keeps
// from the change notifications.
//
// Used by the model test (fixed seeds) and the fuzz target whose input is
// the operation list. Header only, without a test framework: a failure is
// returned as a text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/column_map.h"
#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"
#include "editor/screen_strings.h"
#include "highlight/cpp_fountain.h"

namespace qv::model {

enum class OpKind : std::uint8_t {
  TypeChar,     // one character typed (a key press) at a
  TypeText,     // a string typed as one step at a (an input-method result)
  Enter,        // at a
  BackSpace,    // at a
  Delete,       // at a
  Paste,        // text (line breaks CR, LF or CR LF) over the selection [a, b)
  DeleteSel,    // the selection [a, b) deleted with the Delete key
  Cut,          // the selection [a, b) cut
  Overwrite,    // text typed in overwrite mode at a, as one step
  TypeOverSel,  // one character typed over the selection [a, b)
  ReplaceAll,   // every find-text from the line of a on (replace-all)
  ReplaceSel,   // every find-text inside the selection [a, b)
  ReplaceEach,  // replace one by one from a, answering Yes each time
  Undo,
  Redo,
  UndoAll,
  Save,
  ReadOnly,     // read-only switched on or off
  TabSize,      // 2, 4 or 8 (c)
  Wrap,         // wrap mode and width from c
  DropMove,     // the selection [a, b) dragged to c and dropped
  DropCopy,     // the same with Ctrl held: a copy
  Mark,         // mark c % 11 (0-9 unique, 10 the bookmark) put on the row of a
  BoxPaste,     // text pasted as a box at a (unwrapped rows only)
  kCount
};

struct Op {
  Op() = default;
  Op(OpKind kind, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0, std::string text = {},
     std::string find = {})
      : Kind(kind), A(a), B(b), C(c), Text(std::move(text)), Find(std::move(find)) {}
  OpKind Kind = OpKind::TypeChar;
  std::uint32_t A = 0, B = 0, C = 0;
  std::string Text;   // typed or pasted text; for replaces the replacement
  std::string Find;   // for replaces
};

// --- Plain helpers on the model's text -----------------------------------------

inline bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The start of the line holding offset o.
inline std::size_t LineStartOf(const std::string& t, std::size_t o) {
  const std::size_t p = o < 2 ? std::string::npos : t.rfind("\r\n", o - 2);
  return p == std::string::npos ? 0 : p + 2;
}
inline std::size_t LineEndOf(const std::string& t, std::size_t o) {
  const std::size_t p = t.find("\r\n", o);
  return p == std::string::npos ? t.size() : p;
}
// Bytes of the character at i of a line ending at `end`.
inline std::size_t CharLen(const std::string& t, std::size_t i, std::size_t end) {
  return IsLead(static_cast<unsigned char>(t[i])) && i + 1 < end ? 2 : 1;
}
// Moves o down to the start of the character (or line break) it falls in.
inline std::size_t Snap(const std::string& t, std::size_t o) {
  o = std::min(o, t.size());
  const std::size_t s = LineStartOf(t, o), e = LineEndOf(t, s);
  if (o > e) return e;  // between CR and LF
  std::size_t i = s;
  while (i < o) {
    const std::size_t n = CharLen(t, i, e);
    if (i + n > o) return i;
    i += n;
  }
  return o;
}
inline std::vector<std::string> SplitLines(const std::string& t) {
  std::vector<std::string> lines;
  std::size_t s = 0;
  while (s < t.size()) {
    const std::size_t e = LineEndOf(t, s);
    lines.push_back(t.substr(s, e - s));
    s = e + 2;
  }
  return lines;
}
inline std::string Normalize(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}
// Display column of byte b of a line (tabs to the next multiple of ts).
inline int ColOf(std::string_view line, std::size_t b, int ts) {
  int c = 0;
  for (std::size_t i = 0; i < b && i < line.size(); ++i) c = line[i] == '\t' ? (c / ts + 1) * ts : c + 1;
  return c;
}
// Plain search at character starts of one line.
inline std::size_t FindIn(std::string_view line, std::string_view what, std::size_t from) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (i >= from && line.substr(i, what.size()) == what) return i;
    i += IsLead(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
  }
  return std::string::npos;
}
// Every find-text of a line part replaced, left to right.
inline int ReplaceInLine(std::string& part, std::string_view find, std::string_view repl) {
  int n = 0;
  std::string out;
  std::size_t i = 0;
  for (std::size_t h = FindIn(part, find, 0); h != std::string::npos; h = FindIn(part, find, i)) {
    out.append(part, i, h - i);
    out += repl;
    i = h + find.size();
    ++n;
  }
  out.append(part, i, std::string::npos);
  part = out;
  return n;
}

std::string Quote(std::string_view s);

// --- The model ----------------------------------------------------------------------

struct Model {
  std::string Text;
  std::vector<std::string> UndoTexts, RedoTexts;
  long long Depth = 0, SavePoint = 0;
  static constexpr long long kNever = -(1LL << 60);

  bool Modified() const { return Depth != SavePoint; }
  // A step of the history; `edit` when the editor made a change even if
  // the text came out the same (a character typed over itself): the
  // modified flag follows the history's save point, not a comparison of
  // texts.
  void Change(const std::string& now, bool edit = false) {
    if (!edit && now.size() == Text.size() && std::equal(now.begin(), now.end(), Text.begin())) return;
    if (SavePoint > Depth) SavePoint = kNever;  // the redo steps that led there are gone
    UndoTexts.push_back(std::move(Text));
    RedoTexts.clear();
    Text = now;
    ++Depth;
  }
  bool Undo() {
    if (UndoTexts.empty()) return false;
    RedoTexts.push_back(std::move(Text));
    Text = std::move(UndoTexts.back());
    UndoTexts.pop_back();
    --Depth;
    return true;
  }
  bool Redo() {
    if (RedoTexts.empty()) return false;
    UndoTexts.push_back(std::move(Text));
    Text = std::move(RedoTexts.back());
    RedoTexts.pop_back();
    ++Depth;
    return true;
  }
  void ClearUndo() {
    if (SavePoint != Depth) SavePoint = kNever;
    UndoTexts.clear();
    RedoTexts.clear();
  }
};

// Keeps the text's lines from the change notifications alone, as a recovery
// journal does.
class ShadowLines : public TTextObserver {
 public:
  explicit ShadowLines(TEditorScreenStrings& store) : store_(store) { Reset(); }
  std::vector<std::string> Lines;
  std::string Fault;

  void LinesReplacing(int firstRow, int rowCount) override {
    line_ = LineOfRow(firstRow);
    oldLines_ = rowCount == 0 ? 0 : LineOfRow(firstRow + rowCount - 1) - line_ + 1;
    if (firstRow > 0 && firstRow < store_.RowCount() && store_.RowAttributeAt(firstRow - 1) == raWrapped)
      Fault = "a change reported from the middle of a line";
  }
  void LinesReplaced(int firstRow, int rowCount) override {
    std::vector<std::string> now;
    for (int r = firstRow; r < firstRow + rowCount;) {
      std::string s;
      int k = r;
      for (;; ++k) {
        s += store_.RowText(k);
        if (k + 1 >= firstRow + rowCount || store_.RowAttributeAt(k) != raWrapped) break;
      }
      if (store_.RowAttributeAt(k) == raWrapped && k + 1 < store_.RowCount())
        Fault = "a change reported without its line's end";
      now.push_back(std::move(s));
      r = k + 1;
    }
    const auto at = Lines.begin() + std::min<std::ptrdiff_t>(line_, static_cast<std::ptrdiff_t>(Lines.size()));
    const auto end = at + std::min<std::ptrdiff_t>(oldLines_, Lines.end() - at);
    Lines.erase(at, end);
    Lines.insert(Lines.begin() + std::min<std::ptrdiff_t>(line_, static_cast<std::ptrdiff_t>(Lines.size())),
                 now.begin(), now.end());
  }
  void TextReset() override { Reset(); }
  bool SplicesWanted() const override { return true; }
  void LineSplicing(int firstRow) override { line_ = LineOfRow(firstRow); }
  void LineSpliced(int offset, int removed, std::string_view text) override {
    if (line_ >= static_cast<int>(Lines.size())) Lines.resize(line_ + 1);
    std::string& l = Lines[line_];
    if (offset < 0 || static_cast<std::size_t>(offset + removed) > l.size()) {
      Fault = "a splice outside its line";
      return;
    }
    l.replace(offset, removed, text);
  }

 private:
  int LineOfRow(int row) const { return store_.CrlfRowsBefore(row); }
  void Reset() {
    Lines.clear();
    const int rows = store_.RowCount();
    for (int r = 0; r < rows;) {
      const int last = store_.LineLastRow(r);
      std::string s;
      for (int k = r; k <= last; ++k) s += store_.RowText(k);
      Lines.push_back(std::move(s));
      r = last + 1;
    }
  }
  TEditorScreenStrings& store_;
  int line_ = 0, oldLines_ = 0;
};

class FixedWindow : public TNullEditorWindow {
 public:
  int RowHeight() const override { return 20; }
  int ColWidth() const override { return 10; }
  int ClientWidth() const override { return 640; }
  int ClientHeight() const override { return 420; }
  int TextLeft() const override { return 40; }
  int TextTop() const override { return 20; }
};

// One run: an editor and the model side by side.
class Runner {
 public:
  explicit Runner(const std::string& initial, bool lexer = true) : ed_(&window_) {
    ed_.Caret().AutoIndent = false;
    ed_.Caret().BackSpaceUnIndent = false;
    ed_.Caret().SoftTab = false;
    ed_.SetUndoListMax(1 << 30);
    if (lexer) ed_.SetFountain(&fountain_);
    ed_.Lines().SetText(initial);
    ed_.SetModified(false);
    ed_.ClearUndo();
    model_.Text = Normalize(initial);
    std::replace(model_.Text.begin(), model_.Text.end(), '\0', kNulStandIn);  // rows never hold a NUL
    shadow_ = std::make_unique<ShadowLines>(ed_.List());
    ed_.List().SetTextObserver(shadow_.get());
  }
  ~Runner() { ed_.List().SetTextObserver(nullptr); }

  // Applies op to both; returns the first difference found afterwards, or
  // an empty text. `full` asks for the costly checks of every row.
  std::string Step(const Op& op, bool full, std::uint32_t probe);

  TEditor& Editor() { return ed_; }
  const Model& State() const { return model_; }

 private:
  std::size_t At(std::uint32_t a) const { return Snap(model_.Text, a % (model_.Text.size() + 1)); }
  // Puts the caret at offset o and returns where it landed (the caret column
  // of an unwrapped row stops at the column limit).
  std::size_t CaretTo(std::size_t o) {
    ed_.CleanSelection();
    ed_.SetSelStart(static_cast<int>(o));
    return static_cast<std::size_t>(ed_.OffsetOf(ed_.Row(), ed_.CaretByte()));
  }
  // Selects [a, b) and returns the range the editor took; `selected` tells
  // whether the editor holds a selection (an empty one where both ends stop
  // at the column limit of an unwrapped row).
  struct Range {
    std::size_t a, b;
    bool selected;
  };
  Range SelectRange(std::size_t a, std::size_t b) {
    if (b < a) std::swap(a, b);
    CaretTo(a);
    if (b > a) ed_.SetSelLength(static_cast<int>(b - a));
    if (!ed_.Selected()) {
      const std::size_t c = static_cast<std::size_t>(ed_.OffsetOf(ed_.Row(), ed_.CaretByte()));
      return {c, c, false};
    }
    const std::size_t s = static_cast<std::size_t>(ed_.SelStart());
    return {s, s + static_cast<std::size_t>(ed_.SelLength()), true};
  }
  void Apply(const Op& op);
  std::string Compare(bool full, std::uint32_t probe);
  std::string CompareRows(bool full, std::uint32_t probe);
  std::string CompareLexer();

  FixedWindow window_;
  TQvBccFountain fountain_;
  TEditor ed_;
  Model model_;
  std::unique_ptr<ShadowLines> shadow_;
  TFindState find_;
  bool readOnly_ = false;
  static constexpr int kMostAnswers = 12;
};

inline void Runner::Apply(const Op& op) {
  std::string t = model_.Text;
  const bool ro = readOnly_;
  auto change = [&](const std::string& now, bool edit = false) {
    if (!ro) model_.Change(now, edit);
  };
  switch (op.Kind) {
    case OpKind::TypeChar:
    case OpKind::TypeText: {
      const std::size_t o = CaretTo(At(op.A));
      if (op.Kind == OpKind::TypeChar) ed_.KeyPress(op.Text); else ed_.TypeText(op.Text);
      change(t.insert(o, op.Text));
      break;
    }
    case OpKind::Enter: {
      const std::size_t o = CaretTo(At(op.A));
      ed_.KeyPress("\r");
      change(t.insert(o, "\r\n"));
      break;
    }
    case OpKind::BackSpace: {
      const std::size_t o = CaretTo(At(op.A));
      ed_.KeyPress("\b");
      if (o == 0) break;
      const std::size_t s = LineStartOf(t, o);
      if (o == s) {
        change(t.erase(o - 2, 2));
      } else {
        const std::size_t p = Snap(t, o - 1);
        change(t.erase(p, o - p));
      }
      break;
    }
    case OpKind::Delete: {
      const std::size_t o = CaretTo(At(op.A));
      ed_.KeyDown(vkDelete, 0);
      if (o >= t.size()) break;
      const std::size_t e = LineEndOf(t, o);
      change(t.erase(o, o == e ? 2 : CharLen(t, o, e)));
      break;
    }
    case OpKind::Paste:
    case OpKind::DeleteSel:
    case OpKind::Cut:
    case OpKind::TypeOverSel: {
      const auto [a, b, selected] = SelectRange(At(op.A), At(op.B));
      std::string in;
      if (op.Kind == OpKind::Paste) {
        in = Normalize(op.Text);
        ed_.InsertText(op.Text);
      } else if (op.Kind == OpKind::DeleteSel) {
        ed_.KeyDown(vkDelete, 0);
      } else if (op.Kind == OpKind::Cut) {
        ed_.CutToClipboard();
      } else {
        in = op.Text;
        ed_.KeyPress(op.Text);
      }
      if (!selected && op.Kind == OpKind::DeleteSel) {  // plain Delete
        if (a < t.size()) {
          const std::size_t e = LineEndOf(t, a);
          change(t.erase(a, a == e ? 2 : CharLen(t, a, e)));
        }
        break;
      }
      // Typing or pasting over a selection is an edit also where the text
      // comes out the same.
      change(t.replace(a, b - a, in), selected && (!in.empty() || op.Kind == OpKind::TypeOverSel));
      break;
    }
    case OpKind::Overwrite: {
      const std::size_t o = CaretTo(At(op.A));
      // Columns count from the start of the caret's row.
      const std::size_t rowStart = static_cast<std::size_t>(ed_.OffsetOf(ed_.Row(), 0));
      ed_.SetOverWrite(true);
      ed_.TypeText(op.Text);
      ed_.SetOverWrite(false);
      // The typed columns cover the characters under them; a tab only partly
      // covered stays, a double-byte character partly covered leaves spaces.
      const std::size_t s = rowStart, e = LineEndOf(t, o);
      const std::string line = t.substr(s, e - s);
      const std::size_t b = o - s;
      const int ts = ed_.Caret().TabSpaceCount();
      const int end = ColOf(line, b, ts) + static_cast<int>(op.Text.size());
      std::size_t i = b;
      std::string fill;
      while (i < line.size()) {
        const int c = ColOf(line, i, ts);
        const std::size_t n = CharLen(line, i, line.size());
        const int cEnd = ColOf(line, i + n, ts);
        if (c >= end) break;
        if (cEnd > end) {
          if (line[i] != '\t') {
            i += n;
            fill.assign(static_cast<std::size_t>(cEnd - end), ' ');
          }
          break;
        }
        i += n;
      }
      change(t.replace(s, e - s, line.substr(0, b) + op.Text + fill + line.substr(i)), true);
      break;
    }
    case OpKind::ReplaceAll: {
      const std::size_t o = CaretTo(At(op.A));
      find_ = {op.Find, op.Text, qvfoMatchCase, false};
      TEditorSearch(ed_, find_).ReplaceAllFromCaret();
      const std::size_t s = LineStartOf(t, o);
      std::string rest = t.substr(s);
      int n = 0;
      std::string out;
      // Replace-all ends every line it joins with a line break, the last too.
      for (std::size_t p = 0; p < rest.size();) {
        const std::size_t e = LineEndOf(rest, p);
        std::string line = rest.substr(p, e - p);
        n += ReplaceInLine(line, op.Find, op.Text);
        out += line + "\r\n";
        p = e + 2;
      }
      if (n == 0) break;
      change(t.substr(0, s) + out);
      break;
    }
    case OpKind::ReplaceSel: {
      const auto [a, b, selected] = SelectRange(At(op.A), At(op.B));
      (void)selected;
      find_ = {op.Find, op.Text, qvfoMatchCase, false};
      TEditorSearch(ed_, find_).ReplaceInSelection();
      if (a == b) break;
      std::string part = t.substr(a, b - a), out;
      int n = 0;
      for (std::size_t p = 0; p <= part.size();) {
        const std::size_t e = LineEndOf(part, p);
        std::string line = part.substr(p, e - p);
        n += ReplaceInLine(line, op.Find, op.Text);
        out += line;
        if (e >= part.size()) break;
        out += "\r\n";
        p = e + 2;
      }
      if (n > 0) change(t.replace(a, b - a, out));
      break;
    }
    case OpKind::ReplaceEach: {
      std::size_t o = CaretTo(At(op.A));
      find_ = {op.Find, op.Text, qvfoMatchCase, false};
      // Yes to the first kMostAnswers hits, then Cancel.
      int asked = 0;
      TEditorSearch(ed_, find_).ReplaceOneByOne(
          [&asked] { return ++asked > kMostAnswers ? TReplaceAnswer::Cancel : TReplaceAnswer::Yes; });
      int answered = 0;
      // Hits are taken in order from the caret; a hit the caret cannot reach
      // (an unwrapped line past the column limit) is passed over with the
      // rest of its line.
      const bool wrapped = ed_.WordWrap();
      const int ts = ed_.Caret().TabSpaceCount();
      while (o <= t.size() && answered < kMostAnswers) {
        const std::size_t s = LineStartOf(t, o), e = LineEndOf(t, o);
        const std::string line = t.substr(s, e - s);
        const std::size_t h = FindIn(line, op.Find, o - s);
        const bool reachable = h != std::string::npos &&
                               (wrapped || ColOf(line, h + op.Find.size(), ts) <= kMaxCol);
        if (!reachable) {
          if (e >= t.size()) break;
          o = e + 2;
          continue;
        }
        t.replace(s + h, op.Find.size(), op.Text);
        change(t, true);  // each replacement is a step of its own
        ++answered;
        o = s + h + op.Text.size();
      }
      break;
    }
    case OpKind::Undo:
      ed_.Undo();
      if (!ro) model_.Undo();
      break;
    case OpKind::Redo:
      ed_.Redo();
      if (!ro) model_.Redo();
      break;
    case OpKind::UndoAll:
      ed_.UndoAll();
      if (!ro) while (model_.Undo()) {}
      break;
    case OpKind::Save:
      ed_.SetModified(false);
      model_.SavePoint = model_.Depth;
      break;
    case OpKind::ReadOnly:
      readOnly_ = !readOnly_;
      ed_.SetReadOnly(readOnly_);
      break;
    case OpKind::TabSize: {
      static constexpr int kSizes[] = {2, 4, 8};
      ed_.SetTabSpaceCount(kSizes[op.C % 3]);
      if (!ed_.CanUndo() && !ed_.CanRedo()) model_.ClearUndo();  // a re-wrap empties the undo lists
      break;
    }
    case OpKind::Wrap: {
      const TQvWrapOption2 was = ed_.WrapOption2();
      const int wasWidth = ed_.WrapByte2();
      ed_.WrapOption().SetWordBreak((op.C >> 2) & 1);
      ed_.WrapOption().SetFollowPunctuation((op.C >> 3) & 1);
      ed_.WrapOption().SetLeading((op.C >> 4) & 1);
      ed_.WrapOption().SetFollowRetMark((op.C >> 5) & 1);
      ed_.SetWrapByte2(20 + static_cast<int>((op.C >> 6) % 61));
      ed_.SetWrapOption2(static_cast<TQvWrapOption2>(op.C % 3));
      // A re-wrap empties the undo lists.
      (void)was;
      (void)wasWidth;
      if (!ed_.CanUndo() && !ed_.CanRedo()) model_.ClearUndo();
      break;
    }
    case OpKind::DropMove:
    case OpKind::DropCopy: {
      const auto [a, b, selected] = SelectRange(At(op.A), At(op.B));
      if (a == b || !selected) break;
      const std::size_t target = At(op.C);
      // The drop point as a point of the window, with the target row and
      // column scrolled into view.
      const TCaretPos p = ed_.PosOfOffset(static_cast<int>(target));
      if (p.Col > kMaxCol - 60) break;
      ed_.SetTopRow(p.Row);
      ed_.SetTopCol(std::max(0, p.Col - 4));
      const int x = window_.TextLeft() + (p.Col - ed_.TopCol()) * window_.ColWidth() + 2;
      const int y = window_.TextTop() + (p.Row - ed_.TopRow()) * window_.RowHeight() + 5;
      if (p.Row - ed_.TopRow() >= ed_.RowCount() || p.Col - ed_.TopCol() >= ed_.ColCount()) break;
      const bool copy = op.Kind == OpKind::DropCopy;
      ed_.DropText(ed_.SelText(), x, y, true, copy);
      if (target >= a && target < b) break;  // dropped on itself
      const std::string moved = t.substr(a, b - a);
      if (copy) {
        change(t.insert(target, moved));
      } else if (target < a) {
        change(t.substr(0, target) + moved + t.substr(target, a - target) + t.substr(b), true);
      } else {
        change(t.substr(0, a) + t.substr(b, target - b) + moved + t.substr(target), true);
      }
      break;
    }
    case OpKind::Mark: {
      const TCaretPos p = ed_.PosOfOffset(static_cast<int>(At(op.A)));
      if (p.Row < ed_.ListCount()) ed_.PutRowMark(p.Row, static_cast<int>(op.C % 11));
      break;
    }
    case OpKind::BoxPaste: {
      if (ed_.WordWrap()) break;
      const std::size_t o = CaretTo(At(op.A));
      ed_.BoxPaste(op.Text);
      // Each line of the text goes into a line of its own from the caret's
      // down, at the caret's column: a shorter line is padded with spaces, a
      // column inside a tab or a double-byte character moves to the next
      // character, and lines past the end are added; every line touched ends
      // with a line break.
      std::vector<std::string> pieces;
      for (std::size_t p = 0; p <= op.Text.size();) {
        const std::size_t e = LineEndOf(op.Text, p);
        pieces.push_back(op.Text.substr(p, e - p));
        if (e >= op.Text.size()) break;
        p = e + 2;
      }
      if (op.Text.ends_with("\r\n")) pieces.pop_back();
      if (op.Text.empty() || pieces.empty()) break;
      const int ts = ed_.Caret().TabSpaceCount();
      std::size_t s = LineStartOf(t, o);
      const int col = ColOf(t.substr(s, LineEndOf(t, s) - s), o - s, ts);
      std::string out = t.substr(0, s);
      for (const std::string& piece : pieces) {
        std::string line;
        if (s < t.size()) line = t.substr(s, LineEndOf(t, s) - s);
        const int width = ColOf(line, line.size(), ts);
        std::size_t b = line.size();
        if (col >= width) {
          line.append(static_cast<std::size_t>(col - width), ' ');
          b = line.size();
        } else {
          for (std::size_t i = 0; i < line.size(); i += CharLen(line, i, line.size()))
            if (ColOf(line, i, ts) >= col) { b = i; break; }
        }
        line.insert(b, piece);
        out += line + "\r\n";
        s = s < t.size() ? std::min(t.size(), LineEndOf(t, s) + 2) : t.size();
      }
      out += t.substr(s);
      change(out, true);
      break;
    }
    case OpKind::kCount: break;
  }
}

inline std::string Runner::Step(const Op& op, bool full, std::uint32_t probe) {
  Apply(op);
  return Compare(full, probe);
}

inline std::string Runner::Compare(bool full, std::uint32_t probe) {
  const TEditorScreenStrings& s = ed_.List();
  if (const std::string now = s.AllText(); now != model_.Text) {
    std::size_t at = 0;
    while (at < now.size() && at < model_.Text.size() && now[at] == model_.Text[at]) ++at;
    const std::string_view a(now), b(model_.Text);
    return "text differs from the model at byte " + std::to_string(at) + ": editor " + Quote(a.substr(at, 24)) +
           " (" + std::to_string(a.size()) + " bytes), model " + Quote(b.substr(at, 24)) + " (" +
           std::to_string(b.size()) + " bytes)";
  }
  if (ed_.Modified() != model_.Modified())
    return std::string("modified flag is ") + (ed_.Modified() ? "set" : "clear") + " against the model";
  if (ed_.CanUndo() != !model_.UndoTexts.empty() && !readOnly_) return "undo availability differs";
  // The lines: their count, one of them, and (in full) all that the change
  // notifications kept.
  std::size_t count = 0, probed = probe, start = 0;
  for (std::size_t p = model_.Text.find("\r\n"); p != std::string::npos; p = model_.Text.find("\r\n", p + 2)) ++count;
  if (!model_.Text.empty() && !model_.Text.ends_with("\r\n")) ++count;
  if (ed_.Lines().Count() != static_cast<int>(count)) return "Lines().Count() differs";
  if (!shadow_->Fault.empty()) return shadow_->Fault;
  if (shadow_->Lines.size() != count) return "the lines kept from change notifications differ in number";
  if (count > 0) {
    probed %= count;
    for (std::size_t k = 0; k < probed; ++k) start = LineEndOf(model_.Text, start) + 2;
    const std::string line = model_.Text.substr(start, LineEndOf(model_.Text, start) - start);
    if (ed_.Lines().Get(static_cast<int>(probed)) != line) return "Lines().Get differs";
    if (shadow_->Lines[probed] != line) return "a line kept from change notifications differs";
  }
  if (full && shadow_->Lines != SplitLines(model_.Text)) return "the lines kept from change notifications differ";
  if (std::string r = CompareRows(full, probe); !r.empty()) return r;
  if (full) return CompareLexer();
  return {};
}

// Row-level answers against a walk over the rows, and each line's rows
// against a fresh wrap of the line.
inline std::string Runner::CompareRows(bool full, std::uint32_t probe) {
  const TEditorScreenStrings& s = ed_.List();
  const int rows = s.RowCount();
  std::mt19937 pick(probe);
  std::vector<int> check;
  if (full) {
    for (int r = 0; r < rows; ++r) check.push_back(r);
  } else {
    for (int k = 0; k < 24 && rows > 0; ++k) check.push_back(static_cast<int>(pick() % rows));
  }
  // Linear facts: first row of each row's line, offsets, crlf counts.
  std::vector<int> firstOf(rows), lastOf(rows);
  std::vector<long long> offset(static_cast<std::size_t>(rows) + 1, 0);
  std::vector<int> crlf(static_cast<std::size_t>(rows) + 1, 0);
  for (int r = 0; r < rows; ++r) {
    const TRowAttribute a = s.RowAttributeAt(r);
    firstOf[r] = r > 0 && s.RowAttributeAt(r - 1) == raWrapped ? firstOf[r - 1] : r;
    offset[r + 1] = offset[r] + static_cast<long long>(s.RowText(r).size()) + (a == raCrlf ? 2 : 0);
    crlf[r + 1] = crlf[r] + (a == raCrlf ? 1 : 0);
    if (a == raEof && r + 1 != rows) return "raEof row before the last row";
  }
  for (int r = rows - 1; r >= 0; --r)
    lastOf[r] = r + 1 < rows && s.RowAttributeAt(r) == raWrapped ? lastOf[r + 1] : r;
  if (full) {
    // Marks 0-9 stand on one row at most, whatever the edits did to the rows.
    int seen[10] = {};
    for (int r = 0; r < rows; ++r)
      for (int m = 0; m < 10; ++m)
        if (s.RowMarks(r) & (1u << m) && ++seen[m] > 1) return "mark " + std::to_string(m) + " on two rows";
  }
  if (s.OffsetOfRow(rows) != offset[rows]) return "OffsetOfRow(end) differs";
  for (int r : check) {
    if (s.LineFirstRow(r) != firstOf[r]) return "LineFirstRow(" + std::to_string(r) + ") differs";
    if (s.LineLastRow(r) != lastOf[r]) return "LineLastRow(" + std::to_string(r) + ") differs";
    if (s.CrlfRowsBefore(r) != crlf[r]) return "CrlfRowsBefore(" + std::to_string(r) + ") differs";
    if (s.OffsetOfRow(r) != offset[r]) return "OffsetOfRow(" + std::to_string(r) + ") differs";
    const long long mid = offset[r] + static_cast<long long>(pick() % (s.RowText(r).size() + 1));
    int want = r;
    while (want < rows && offset[want + 1] <= mid) ++want;
    if (s.RowEndingAfter(mid) != want) return "RowEndingAfter differs";
    if (firstOf[r] == r) {
      std::string line;
      for (int k = r; k <= lastOf[r]; ++k) line += s.RowText(k);
      const std::vector<TSplitRow> fresh = s.SplitIntoRows(line);
      const int n = lastOf[r] - r + 1;
      const bool wantsRows = !fresh.empty();
      if (wantsRows && static_cast<int>(fresh.size()) != n)
        return "rows of line at row " + std::to_string(r) + " differ from a fresh wrap";
      for (int k = 0; wantsRows && k < n; ++k)
        if (fresh[k].Text != s.RowText(r + k))
          return "row " + std::to_string(r + k) + " differs from a fresh wrap";
    }
    // Offsets through the control, counted from the row.
    const int byte = static_cast<int>(pick() % (s.RowText(r).size() + 1));
    if (ed_.OffsetOf(r, byte) != offset[r] + byte) return "OffsetOf differs";
  }
  return {};
}

inline std::string Runner::CompareLexer() {
  TEditorScreenStrings& s = ed_.List();
  FixedWindow w;
  TEditor fresh(&w);
  fresh.Speed().InitBracketsFull = true;
  fresh.SetFountain(&fountain_);
  fresh.SetTabSpaceCount(ed_.Caret().TabSpaceCount());
  fresh.WrapOption().Assign(ed_.WrapOption());
  fresh.SetWrapByte2(ed_.WrapByte2());
  fresh.SetWrapOption2(ed_.WrapOption2());
  fresh.List().LoadText(s.AllText());
  if (fresh.List().RowCount() != s.RowCount()) return "row count differs from a fresh load";
  for (int r = 0; r < s.RowCount(); ++r) {
    if (fresh.List().RowText(r) != s.RowText(r)) return "row " + std::to_string(r) + " differs from a fresh load";
    const TRowAttributeData stored = s.GetRowAttributeData(r);
    if (stored.BracketIndex == -2) continue;  // not lexed yet
    if (!(stored == fresh.List().GetRowAttributeData(r)))
      return "lexer state of row " + std::to_string(r) + " differs from a full lexing";
  }
  return {};
}

// --- Random texts and operations ---------------------------------------------------

inline std::string RandomPiece(std::mt19937& g, std::size_t n, bool breaks) {
  static const char* const kPieces[] = {"a", "b", "x", "y", " ", "ab", "\t", "\\", "\x82\xA0", "\x83\x5C",
                                        "\xB1", "{", "}", "/*", "*/", "\"", "//", "#", "0", "\x88\x9F"};
  std::string s;
  while (s.size() < n) {
    if (breaks && g() % 12 == 0) {
      static const char* const kBreaks[] = {"\r\n", "\n", "\r"};
      s += kBreaks[g() % 3];
      continue;
    }
    s += kPieces[g() % std::size(kPieces)];
  }
  return s;
}

// A starting text: from empty to a few hundred kilobytes, with empty lines,
// long lines and all three line ends.
inline std::string RandomText(std::mt19937& g) {
  const unsigned kind = g() % 8;
  std::size_t lines = 0, width = 0;
  switch (kind) {
    case 0: return {};
    case 1: case 2: lines = 1 + g() % 8; width = 40; break;
    case 3: case 4: lines = 50 + g() % 300; width = 120; break;
    case 5: lines = 1500 + g() % 2000; width = 200; break;   // many blocks
    case 6: lines = 3 + g() % 5; width = 6000; break;          // long lines
    default: lines = 200 + g() % 200; width = 1400; break;     // past the column limit
  }
  std::string t;
  for (std::size_t k = 0; k < lines; ++k) {
    if (g() % 9 != 0) t += RandomPiece(g, g() % (width + 1), false);
    static const char* const kEnds[] = {"\r\n", "\r\n", "\n", "\r"};
    if (k + 1 < lines || g() % 2) t += kEnds[g() % 4];
  }
  return t;
}

inline Op RandomOp(std::mt19937& g) {
  Op op;
  op.Kind = static_cast<OpKind>(g() % static_cast<unsigned>(OpKind::kCount));
  op.A = g();
  op.B = g() % 4 == 0 ? op.A + g() % 200 : g();
  op.C = g();
  static const char* const kChars[] = {"a", "x", " ", "\\", "\x82\xA0", "\xB1", "\t", "b"};
  static const char* const kFinds[] = {"a", "ab", "x", "\\", "\x82\xA0", "b "};
  static const char* const kRepls[] = {"", "y", "abab", "Q", "y\r\nz", "\x82\xA0", "aaa", "\r\n"};
  switch (op.Kind) {
    case OpKind::TypeChar: op.Text = kChars[g() % std::size(kChars)]; break;
    case OpKind::TypeOverSel: op.Text = kChars[g() % 6]; break;
    case OpKind::Overwrite: op.Text = RandomPiece(g, 1 + g() % 6, false); break;
    case OpKind::TypeText: op.Text = RandomPiece(g, 1 + g() % 30, false); break;
    case OpKind::Paste: op.Text = RandomPiece(g, g() % 3 == 0 ? g() % 3000 : g() % 60, g() % 2 == 0); break;
    case OpKind::BoxPaste: op.Text = Normalize(RandomPiece(g, g() % 40, true)); break;
    case OpKind::ReplaceAll:
    case OpKind::ReplaceSel:
    case OpKind::ReplaceEach:
      op.Find = kFinds[g() % std::size(kFinds)];
      op.Text = kRepls[g() % std::size(kRepls)];
      break;
    default: break;
  }
  // Overwrite text must not hold tabs: their width depends on where they land.
  if (op.Kind == OpKind::Overwrite) std::replace(op.Text.begin(), op.Text.end(), '\t', ' ');
  return op;
}

// --- Running, shrinking and printing a case -----------------------------------------

struct Failure {
  int Step = -1;
  std::string What;
};

// Runs the operations; `fullEvery` steps do the costly checks of every row.
inline Failure RunOps(const std::string& initial, const std::vector<Op>& ops, int fullEvery = 1) {
  Runner run(initial);
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const bool full = fullEvery > 0 && (k % static_cast<std::size_t>(fullEvery) == 0 || k + 1 == ops.size());
    std::string what = run.Step(ops[k], full, static_cast<std::uint32_t>(k * 2654435761u));
    if (!what.empty()) return {static_cast<int>(k), what};
  }
  return {};
}

// Shrinks a failing case: fewer operations, then fewer lines of text, then
// shorter lines, keeping it failing (with any message).
// At most `budget` runs are tried.
inline void Shrink(std::string& initial, std::vector<Op>& ops, int fullEvery, int budget = 400) {
  Failure f = RunOps(initial, ops, fullEvery);
  if (f.Step < 0) return;
  ops.resize(static_cast<std::size_t>(f.Step) + 1);
  auto fails = [&](const std::string& text, const std::vector<Op>& list) {
    return budget-- > 0 && RunOps(text, list, fullEvery).Step >= 0;
  };
  for (std::size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at + chunk <= ops.size();) {
      std::vector<Op> fewer(ops);
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at), fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
      if (!fewer.empty() && fails(initial, fewer)) ops = std::move(fewer); else at += chunk;
    }
    if (chunk == 1) break;
  }
  for (int pass = 0; pass < 2 && budget > 0; ++pass) {
    std::vector<std::string> lines;
    for (std::size_t s = 0; s < initial.size();) {
      std::size_t e = initial.find('\n', s);
      e = e == std::string::npos ? initial.size() : e + 1;
      lines.push_back(initial.substr(s, e - s));
      s = e;
    }
    for (std::size_t chunk = std::max<std::size_t>(1, lines.size() / 2); chunk >= 1; chunk /= 2) {
      for (std::size_t at = 0; at + chunk <= lines.size();) {
        std::vector<std::string> fewer(lines);
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at), fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
        std::string t;
        for (const auto& l : fewer) t += l;
        if (fails(t, ops)) {
          lines = std::move(fewer);
          initial = t;
        } else {
          at += chunk;
        }
      }
      if (chunk == 1) break;
    }
  }
}

inline std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') { out += '\\'; out += static_cast<char>(c); }
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c >= 0x7F) { char b[8]; std::snprintf(b, sizeof b, "\\x%02X\" \"", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out + "\"";
}

// The case as a regression test's operation list.
inline std::string Describe(const std::string& initial, const std::vector<Op>& ops) {
  std::string out;
  if (initial.size() > 400) {
    out += "initial text of " + std::to_string(initial.size()) + " bytes (too long to print)\n";
  } else {
    out += "initial " + Quote(initial) + "\n";
  }
  for (const Op& op : ops) {
    out += "  {OpKind(" + std::to_string(static_cast<int>(op.Kind)) + "), " + std::to_string(op.A) + "u, " +
           std::to_string(op.B) + "u, " + std::to_string(op.C) + "u, " + Quote(op.Text) + ", " + Quote(op.Find) + "},\n";
  }
  return out;
}

}  // namespace qv::model
