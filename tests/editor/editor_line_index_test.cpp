// The row store's line index: with word wrap on, the access by logical line
// (Lines().Count and Get, LinesToRow, RowToLines) answers from per-block line
// counts instead of walking the rows, and offsets (OffsetOf, PosOfOffset)
// from per-block offset sums. After every kind of change the answers must
// equal a count over the rows.
#include <random>

#include "control_fixture.h"

namespace qv::test {
namespace {

// The answers as counting the rows from the top gives them.
struct LinearLines {
  std::vector<int> firstRows;  // first row of each logical line
  std::vector<int> crlfBefore;  // raCrlf rows before each row (size rows + 1)
  std::vector<long long> offsets;  // offset of each row, CR LF counted (size rows + 1)
  explicit LinearLines(const TEditor& ed) {
    const int rows = ed.ListCount();
    crlfBefore.assign(static_cast<std::size_t>(rows) + 1, 0);
    offsets.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (int r = 0; r < rows; ++r) {
      const TRowAttribute a = ed.ListRowAttribute(r);
      if (r == 0 || ed.ListRowAttribute(r - 1) != raWrapped) firstRows.push_back(r);
      crlfBefore[r + 1] = crlfBefore[r] + (a == raCrlf ? 1 : 0);
      offsets[r + 1] = offsets[r] + static_cast<long long>(ed.ListString(r).size()) + (a == raCrlf ? 2 : 0);
    }
  }
  // LinesToRow as defined: the row after the line-th raCrlf row, or the last.
  int RowOfLine(int line) const {
    const int rows = static_cast<int>(crlfBefore.size()) - 1;
    if (line <= 0) return 0;
    for (int r = 0; r < rows; ++r)
      if (crlfBefore[r + 1] == line && crlfBefore[r] == line - 1) return std::min(r + 1, rows - 1);
    return std::max(0, rows - 1);
  }
};

std::string LineText(const TEditor& ed, int first) {
  std::string s;
  for (int r = first;; ++r) {
    s += ed.ListString(r);
    if (r >= ed.ListCount() - 1 || ed.ListRowAttribute(r) != raWrapped) return s;
  }
}

// The caret place of an offset counted from a row, walking the rows.
TCaretPos LinearPosOfOffset(const TEditor& ed, int offset, int from) {
  int r = std::max(0, from);
  offset = std::max(0, offset);
  for (; r < ed.ListCount(); ++r) {
    const TRowAttribute a = ed.ListRowAttribute(r);
    if (a == raEof) break;
    const int share = static_cast<int>(ed.ListString(r).size()) + (a == raCrlf ? 2 : 0);
    if (offset < share) break;
    offset -= share;
  }
  if (r >= ed.ListCount()) return {ed.ListCount(), 0};
  const TColumnMap map = ed.ColumnMap(r);
  const int len = static_cast<int>(ed.ListString(r).size());
  return {r, std::min(map.ColOfByte(std::min(offset, len)), map.Width())};
}

// The store's index is kept with word wrap off too (every row then ends a
// line); the control answers from it while wrapping.
void CheckIndex(TEditor& ed, std::mt19937& rng, const std::string& where) {
  const TEditorScreenStrings& store = ed.List();
  const LinearLines lin(ed);
  const int rows = ed.ListCount();
  const int lines = static_cast<int>(lin.firstRows.size());
  const bool wrap = ed.WordWrap();
  ASSERT_EQ(store.LogicalLineCount(), lines) << where;
  ASSERT_EQ(ed.Lines().Count(), lines) << where;
  // Every line forward, some backward, some at random, and past the end.
  for (int i = 0; i < lines; ++i) ASSERT_EQ(store.FirstRowOfLine(i), lin.firstRows[i]) << where << " line " << i;
  for (int i = lines - 1; i >= 0 && i >= lines - 40; --i)
    ASSERT_EQ(store.FirstRowOfLine(i), lin.firstRows[i]) << where << " backward line " << i;
  for (int k = 0; k < 60 && lines > 0; ++k) {
    const int i = static_cast<int>(rng() % static_cast<unsigned>(lines));
    ASSERT_EQ(store.FirstRowOfLine(i), lin.firstRows[i]) << where << " line " << i;
    if (wrap) {
      ASSERT_EQ(ed.LinesToRow(i), lin.firstRows[i]) << where << " line " << i;
    }
    ASSERT_EQ(ed.Lines().Get(i), LineText(ed, lin.firstRows[i])) << where << " line " << i;
  }
  ASSERT_EQ(store.FirstRowOfLine(lines + 3), lin.RowOfLine(lines + 3)) << where;
  for (int k = 0; k < 80; ++k) {
    const int r = static_cast<int>(rng() % static_cast<unsigned>(rows + 1));
    ASSERT_EQ(store.CrlfRowsBefore(r), lin.crlfBefore[r]) << where << " row " << r;
    if (wrap) {
      ASSERT_EQ(ed.RowToLines(r), lin.crlfBefore[r]) << where << " row " << r;
    }
  }
  ASSERT_EQ(store.CrlfRowsBefore(rows + 5), lin.crlfBefore[rows]) << where;
  ASSERT_EQ(store.CrlfRowsBefore(-1), 0) << where;
  // Offsets of rows and caret places of offsets, from the top and from a
  // row, near and far.
  const long long total = lin.offsets[static_cast<std::size_t>(rows)];
  ASSERT_EQ(store.OffsetOfRow(rows + 2), total) << where;
  for (int k = 0; k < 40; ++k) {
    const int r = static_cast<int>(rng() % static_cast<unsigned>(rows + 1));
    const int from = k % 2 == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(rows + 1));
    ASSERT_EQ(store.OffsetOfRow(r), lin.offsets[r]) << where << " row " << r;
    const long long expected = r > from ? lin.offsets[r] - lin.offsets[from] : 0;
    ASSERT_EQ(ed.OffsetOf(r, 3, from), expected + 3) << where << " row " << r << " from " << from;
    const int offset = static_cast<int>(rng() % static_cast<unsigned>(total + 10));
    const TCaretPos got = ed.PosOfOffset(offset - static_cast<int>(lin.offsets[from]), from);
    const TCaretPos want = LinearPosOfOffset(ed, offset - static_cast<int>(lin.offsets[from]), from);
    ASSERT_EQ(got.Row, want.Row) << where << " offset " << offset << " from " << from;
    ASSERT_EQ(got.Col, want.Col) << where << " offset " << offset << " from " << from;
  }
}

struct WrapCase {
  const char* name;
  int width;  // 0: word wrap off
  bool wordBreak;
  bool rules;  // hanging punctuation and the line-start and line-end rules
};

class LineIndexTest : public ::testing::TestWithParam<WrapCase> {};

// Random edits through every path that changes rows — whole-line
// replacements, changes inside a line, the Lines facade, undo and redo of
// single steps and of groups, a re-wrap at another width and reloading —
// on a text large enough to span many row blocks.
TEST_P(LineIndexTest, AnswersEqualALinearCountAfterEveryEdit) {
  const WrapCase c = GetParam();
  TFakeWindow window;
  TEditor ed(&window);
  ed.Caret().AutoIndent = false;
  TEditorScreenStrings& store = ed.List();
  std::mt19937 rng(static_cast<unsigned>(c.width * 7 + c.wordBreak));
  auto rnd = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string pieces[] = {"word ", "x", "\t", kDb, kDb2, "\x81\x42", "(", ")", "abcdefghijklmnop",
                                "\x81\x75", " "};
  auto piece = [&] { return pieces[rnd(11)]; };
  auto randomLine = [&](int most) {
    std::string s;
    const int n = rnd(most);
    for (int i = 0; i < n; ++i) s += piece();
    return s;
  };
  auto randomText = [&](int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += randomLine(i % 700 == 1 ? 4000 : i % 50 == 0 ? 120 : 14) + "\r\n";
    return s;
  };
  if (c.width > 0) {
    store.WrapOption().SetWrapByte(c.width);
    store.WrapOption().SetWordBreak(c.wordBreak);
    store.WrapOption().SetFollowPunctuation(c.rules);
    store.WrapOption().SetLeading(c.rules);
    ed.SetWordWrap(true);
  }
  ed.Lines().SetText(randomText(2600) + "last");
  ASSERT_NO_FATAL_FAILURE(CheckIndex(ed, rng, "load"));
  for (int step = 0; step < 160; ++step) {
    const int rows = ed.ListCount();
    const int action = rnd(10);
    const std::string where = "step " + std::to_string(step) + " action " + std::to_string(action);
    switch (action) {
      case 0:
      case 1: {  // whole lines, sometimes many at once
        const int first = rnd(rows + 1);
        const int count = first == rows ? 0 : rnd(std::min(action == 0 ? 4 : 1500, rows - first) + 1);
        store.ReplaceRows(first, count, rnd(4) == 0 ? "" : randomText(rnd(action == 0 ? 4 : 1500)));
        break;
      }
      case 2:
      case 3: {  // inside a line
        if (rows == 0) break;
        const int row = rnd(rows);
        const int len = static_cast<int>(ed.ListString(row).size());
        const int byte = rnd(len + 1);
        store.ReplaceInLine(row, byte, rnd(std::min(len - byte, 30) + 1), randomLine(8));
        break;
      }
      case 4: {  // the Lines facade
        const int lines = ed.Lines().Count();
        const int i = rnd(lines + 1);
        switch (rnd(4)) {
          case 0: ed.Lines().Put(i, randomLine(40)); break;
          case 1: ed.Lines().Insert(i, randomLine(40)); break;
          case 2: ed.Lines().Delete(i); break;
          default: ed.Lines().Add(randomLine(40)); break;
        }
        break;
      }
      case 5:
        for (int k = rnd(4); k >= 0; --k) ed.Undo();
        break;
      case 6:
        for (int k = rnd(4); k >= 0; --k) ed.Redo();
        break;
      case 7: {  // a group of changes, undone or not
        store.BeginUndoGroup();
        for (int k = rnd(6); k >= 0; --k) {
          const int n = ed.ListCount();
          if (n == 0) break;
          const int row = rnd(n);
          const int len = static_cast<int>(ed.ListString(row).size());
          if (rnd(3) == 0) {
            store.ReplaceRows(row, 1, randomText(rnd(3)));
          } else {
            const int byte = rnd(len + 1);
            store.ReplaceInLine(row, byte, rnd(std::min(len - byte, 10) + 1), randomLine(30));
          }
          ASSERT_NO_FATAL_FAILURE(CheckIndex(ed, rng, where + " inside a group"));
        }
        store.EndUndoGroup();
        if (rnd(2) == 0) ed.Undo();
        break;
      }
      case 8:
        if (c.width > 0 && rnd(3) == 0) store.WrapOption().SetWrapByte(c.width + rnd(2) * 13);
        break;
      default:
        if (rnd(8) == 0) ed.Lines().SetText(randomText(rnd(3000)));
        break;
    }
    ASSERT_NO_FATAL_FAILURE(CheckIndex(ed, rng, where));
    if (ed.ListCount() < 500) ed.Lines().Add(randomText(2000));
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, LineIndexTest,
                         ::testing::Values(WrapCase{"Off", 0, false, false}, WrapCase{"W20", 20, false, false},
                                           WrapCase{"W37WordBreak", 37, true, false},
                                           WrapCase{"W80WordBreakAndRules", 80, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
