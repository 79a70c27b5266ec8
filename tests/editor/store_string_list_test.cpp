// The item list: index errors, change events, whole text, and its block
// storage checked against a plain vector model under random edits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/row_attributes.h"
#include "editor/row_blocks.h"
#include "editor/string_list.h"

namespace qv {
namespace {

TEST(StringList, IndexErrorsCarryTheMessageAndTheIndex) {
  TheStringList list;
  list.Add("a");
  list.Add("b");
  struct Case {
    const char* what;
    std::function<void()> call;
    int index;
  };
  const std::vector<Case> cases = {
      {"Get -1", [&] { list.Get(-1); }, -1},
      {"Get count", [&] { list.Get(2); }, 2},
      {"Put count", [&] { list.Put(2, "x"); }, 2},
      {"Insert count+1", [&] { list.Insert(3, "x"); }, 3},
      {"Delete -1", [&] { list.Delete(-1); }, -1},
      {"Exchange", [&] { list.Exchange(0, 5); }, 5},
      {"Attr", [&] { list.Attr(7); }, 7},
      {"SetDataStr", [&] { list.SetDataStr(2, "d"); }, 2},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " did not throw";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Index(), c.index) << c.what;
      std::string expected = kListIndexErrorText;
      expected.append(" (").append(std::to_string(c.index)).append(")");
      EXPECT_EQ(std::string(e.what()), expected) << c.what;
    }
  }
  EXPECT_EQ(list.Count(), 2);
  list.Insert(2, "c");  // insert at Count is allowed
  EXPECT_EQ(list.Get(2), "c");
}

TEST(StringList, ChangeEventsOnlyOutsideUpdates) {
  TheStringList list;
  std::string log;
  list.OnChanging = [&] { log += "<"; };
  list.OnChange = [&] { log += ">"; };
  list.Add("a");
  list.Put(0, "b");
  list.SetAttr(0, 5);  // attributes raise nothing
  EXPECT_EQ(log, "<><>");
  log.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("c");
  list.Exchange(0, 1);
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(log, "<");
  list.EndUpdate();
  EXPECT_EQ(log, "<>");
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(log, "<>");
  EXPECT_EQ(list.Get(0), "b");
}

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
  TheStringList list;
  list.SetText("a\r\nb\rc\nd");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
  list.SetText("x\r\n\r\n");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), "");
}

TEST(StringList, FreshItemReadsCrlfNotComputedAndNoMarks) {
  TRowAttributeStringList list;
  list.Add("x");
  EXPECT_EQ(list.RowAttribute(0), raCrlf);
  EXPECT_EQ(list.BracketIndex(0), -2);
  EXPECT_EQ(list.RowMarksAt(0), 0);
  EXPECT_EQ(list.Tag(0), 0);
  EXPECT_EQ(list.DataStr(0), "");
}

TEST(StringList, PackedFieldsSitInTheirBits) {
  TRowAttributeStringList list;
  list.Add("x");
  list.SetRowAttribute(0, raEof);
  list.SetRowMarksAt(0, 0x8001);
  TRowAttributeData d;
  d.PrevRowAttribute = 1;
  d.BracketIndex = 13;
  d.ElementState = 0xAB;
  d.WrappedByte = 0xCD;
  d.ExtraState = 0xEF;
  d.WrappedToken = 0x12;
  d.PrevChar = 0x34;
  d.DataStr = "q";
  list.SetRowData(0, d);
  EXPECT_EQ(list.Attr(0), 0xEFCDABF6u);  // 2 | 1<<2 | 15<<4 | AB<<8 | CD<<16 | EF<<24
  EXPECT_EQ(list.Attr2(0), 0x80013412u);
  TRowAttributeData back = list.RowData(0);
  d.RowAttribute = raEof;
  EXPECT_EQ(back, d);
  list.ClearRowData(0);
  EXPECT_EQ(list.Attr(0), 2u);
  EXPECT_EQ(list.Attr2(0), 0x80010000u);
  EXPECT_EQ(list.DataStr(0), "");
}

// Random edits on the list and on a vector; every field must agree. Sizes
// are chosen so that blocks split, merge and empty out.
// The storage with its line index (raCrlf rows counted per block) in reach.
class IndexedList : public TheStringList {
 public:
  using TheStringList::Rows;
};

// The line index answers as a count over the model's rows does.
void CheckLineIndex(const IndexedList& list, const std::vector<TheStringItem>& model, std::mt19937& rng) {
  std::vector<int> before(model.size() + 1, 0), after;  // raCrlf rows before each row; row after each
  for (std::size_t r = 0; r < model.size(); ++r) {
    const bool crlf = (model[r].Attr & 3u) == 0;
    before[r + 1] = before[r] + (crlf ? 1 : 0);
    if (crlf) after.push_back(static_cast<int>(r) + 1);
  }
  const TRowBlocks& rows = list.Rows();
  ASSERT_EQ(rows.CrlfCount(), before.back());
  for (int k = 1; k <= static_cast<int>(after.size()); ++k) ASSERT_EQ(rows.RowAfterCrlf(k), after[k - 1]) << k;
  ASSERT_EQ(rows.RowAfterCrlf(static_cast<int>(after.size()) + 1), -1);
  for (int i = 0; i < 200; ++i) {
    const int r = static_cast<int>(rng() % (model.size() + 1));
    ASSERT_EQ(rows.CrlfBefore(r), before[r]) << "row " << r;
    if (!after.empty()) {
      const int k = 1 + static_cast<int>(rng() % after.size());
      ASSERT_EQ(rows.RowAfterCrlf(k), after[k - 1]) << k;
    }
  }
}

TEST(StringList, BlockStorageMatchesAPlainModel) {
  std::mt19937 rng(12345);
  IndexedList list;
  std::vector<TheStringItem> model;
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  bool fullWords = false;  // per step: rows with lexer words and marks, or plain rows
  auto item = [&] {
    TheStringItem it;
    it.Text = std::string(static_cast<std::size_t>(rnd(3) == 0 ? rnd(400) : rnd(40)),
                          static_cast<char>('a' + rnd(26)));
    if (rnd(10) == 0) it.DataStr.append("d").append(std::to_string(rnd(100)));
    if (rnd(10) == 0) it.Tag = rnd(1000) - 500;
    // Most rows carry only their row-end kind; some carry full words.
    it.Attr = fullWords && rnd(2) ? rng() : static_cast<std::uint32_t>(rnd(4));
    it.Attr2 = fullWords && rnd(2) ? rng() : 0u;
    return it;
  };
  for (int step = 0; step < 4000; ++step) {
    const int n = static_cast<int>(model.size());
    fullWords = rnd(50) == 0;
    const int op = n > 12000 ? 2 : rnd(6);  // stay small enough to check often
    if (op <= 1 || n == 0) {  // insert a run, sometimes a long one
      const int at = rnd(n + 1);
      std::vector<TheStringItem> items(static_cast<std::size_t>(rnd(8) == 0 ? rnd(3000) : rnd(5) + 1));
      for (auto& it : items) it = item();
      list.ReplaceItems(at, 0, items);
      model.insert(model.begin() + at, items.begin(), items.end());
    } else if (op == 2) {  // delete a run
      const int at = rnd(n);
      const int k = std::min(n - at, rnd(8) == 0 || n > 12000 ? rnd(2500) : rnd(4) + 1);
      list.ReplaceItems(at, k, {});
      model.erase(model.begin() + at, model.begin() + at + k);
    } else if (op == 3) {  // replace a run
      const int at = rnd(n);
      const int k = std::min(n - at, rnd(3));
      std::vector<TheStringItem> items(static_cast<std::size_t>(rnd(4)));
      for (auto& it : items) it = item();
      list.ReplaceItems(at, k, items);
      model.erase(model.begin() + at, model.begin() + at + k);
      model.insert(model.begin() + at, items.begin(), items.end());
    } else if (op == 4) {
      const int at = rnd(n);
      TheStringItem it = item();
      list.PutItem(at, it);
      model[at] = it;
      ASSERT_EQ(list.Item(at), it) << "step " << step;
    } else {
      const int a = rnd(n), b = rnd(n);
      list.Exchange(a, b);
      std::swap(model[a], model[b]);
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
    if (step % 50 == 0 || step > 3990) {
      for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Item(i), model[i]) << "step " << step << " row " << i;
    }
    if (step % 10 == 0 || step > 3990) {
      ASSERT_NO_FATAL_FAILURE(CheckLineIndex(list, model, rng)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace qv
