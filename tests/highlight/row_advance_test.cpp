// The per-row state advance: blank rows, brackets, tokens cut by a wrap, and
// incremental re-lexing that stops on an equal state agreeing with a full one.
#include <gtest/gtest.h>

#include <random>

#include "highlight/cpp_fountain.h"
#include "highlight/editor_fountain.h"
#include "lex_helpers.h"

namespace qv {
namespace {

using test::Lex;
using test::Tok;
using test::VectorRows;

// Builds rows from text and attribute pairs. In these cases 1 marks a row that wraps into the
// next, 0 a row that ends its line and 2 the final row, as the two line-comment cases show.
VectorRows Rows(std::vector<std::pair<std::string, int>> rows) {
  VectorRows r;
  for (auto& [text, attr] : rows) r.Add(text, attr);
  return r;
}

TEST(RowAdvance, BlankRowLeavesTheStateUnchanged) {
  TQvBccFountain f;
  TQvBccFountainParser p(&f);
  // Non-default values are set in three fields so that any change shows; advancing over an empty
  // row or a row of spaces must return the state untouched.
  for (const char* blank : {"", "    "}) {
    TRowAttributeData s;
    s.BracketIndex = 0;
    s.ElementState = 1;
    s.PrevChar = 3;
    const TRowAttributeData before = s;
    p.AdvanceRowState(0, Rows({{blank, 0}, {"x", 2}}), s);
    EXPECT_EQ(s, before);
  }
}

TEST(RowAdvance, WrapInsideAReservedWordCarriesKindAndBytes) {
  test::TTestFountain f;
  f.ReserveWordList().Assign({"while"});
  test::TTestParser p(&f);
  // "while" is cut after "whi". Row 1's state keeps the cut token's kind and WrappedByte 2, the
  // bytes of "le" left in that row, so the parser reports "le" as ttReserve with the Reserve
  // colour.
  const auto rows = Rows({{"x whi", 1}, {"le y", 2}});
  const auto states = test::FullStates(p, rows);
  EXPECT_EQ(states[1].WrappedToken, ttReserve);
  EXPECT_EQ(states[1].WrappedByte, 2);
  p.NewData(rows.text[1], test::RowState(rows, states, 1));
  ASSERT_EQ(p.NextToken(), ttReserve);
  EXPECT_EQ(p.TokenString(), "le");
  EXPECT_EQ(p.TokenToFountainColor(), &f.Reserve());
  ASSERT_EQ(p.NextToken(), ttIdent);
  EXPECT_EQ(p.TokenString(), "y");
}

// One wrap case: the rows with their attributes, the row to inspect, and its expected bracket
// index, wrapped-token kind, wrapped-byte count and tokens.
struct WrapCase {
  const char* name;
  std::vector<std::pair<std::string, int>> rows;
  int row;  // the row whose state and tokens are checked
  int bracket, wrappedToken, wrappedByte;
  std::vector<Tok> tokens;
};

// Lets gtest print a case by its name.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class CppWrap : public ::testing::TestWithParam<WrapCase> {};

// Computes every row's state, checks the inspected row's stored fields, then lexes that row from
// its state.
TEST_P(CppWrap, StateAndTokensOfTheContinuationRow) {
  const WrapCase& c = GetParam();
  TQvBccFountain f;
  TQvBccFountainParser p(&f);
  const auto rows = Rows(c.rows);
  const auto states = test::FullStates(p, rows);
  const TRowAttributeData& s = states[c.row];
  EXPECT_EQ(s.BracketIndex, c.bracket);
  EXPECT_EQ(s.WrappedToken, c.wrappedToken);
  EXPECT_EQ(s.WrappedByte, c.wrappedByte);
  EXPECT_EQ(Lex(p, rows.text[c.row], test::RowState(rows, states, c.row)), c.tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CppWrap,
    ::testing::Values(
        WrapCase{"identifier", {{"ab", 1}, {"cd+e", 2}}, 1, -1, ttIdent, 2,
                 {{"cd", ttIdent}, {"+", ttSymbol}, {"e", ttIdent}}},
        WrapCase{"identifier over three rows", {{"abc", 1}, {"def", 1}, {"ghi", 0}}, 1, -1,
                 ttIdent, 0, {{"def", ttIdent}}},
        WrapCase{"identifier over three rows, last", {{"abc", 1}, {"def", 1}, {"ghi x", 0}}, 2,
                 -1, ttIdent, 3, {{"ghi", ttIdent}, {"x", ttIdent}}},
        WrapCase{"line comment over wrapped rows", {{"a // co", 1}, {"mment", 1}, {"more", 0},
                 {"b", 2}}, 2, -1, ttComment, 0, {{"more", ttComment}}},
        WrapCase{"line comment ends with its line", {{"a // co", 1}, {"mment", 0}, {"b", 2}}, 2,
                 -1, 0, 0, {{"b", ttIdent}}},
        WrapCase{"string rescanned in the next row", {{"s = \"ab", 1}, {"cd\" y", 2}}, 1, -1,
                 ttDoubleQuote, 0, {{"cd\"", ttDoubleQuote}, {"y", ttIdent}}},
        WrapCase{"right bracket cut", {{"/* a *", 1}, {"/ b", 2}}, 1, 0, ttBracket, 1,
                 {{"/", ttBracket}, {"b", ttIdent}}},
        WrapCase{"bracket closing later in the next row", {{"/* a", 1}, {"b */ c", 2}}, 1, 0, 0,
                 0, {{"b */", ttBracket}, {"c", ttIdent}}},
        WrapCase{"bracket still open after the next row", {{"/* a", 1}, {"b", 0}, {"c", 2}}, 2,
                 0, 0, 0, {{"c", ttBracket}}},
        WrapCase{"bracket starting at the wrap", {{"x  ", 1}, {"/* y", 0}, {"z", 2}}, 2, 0, 0, 0,
                 {{"z", ttBracket}}},
        WrapCase{"property keyword cut", {{"prop", 1}, {"erty read;", 2}}, 1, -1, ttIdent, 4,
                 {{"erty", ttIdent}, {"read", ttReserve}, {";", ttSymbol}}},
        WrapCase{"double-byte run cut", {{"\x82\xa0\x82\xa2", 1}, {"\x82\xa4 a", 2}}, 1, -1,
                 ttDBHira, 2, {{"\x82\xa4", ttDBHira}, {"a", ttIdent}}}),
    [](const auto& info) {
      // gtest test names may hold only letters, digits and underscores, so every other character
      // of the case name becomes "_".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A stored state may be stale (its row changed, or the bracket list did):
// whatever it holds, scanning and advancing stay within the row, give no
// empty token and throw nothing.
TEST(RowAdvance, AnyStoredStateIsSafeToLoad) {
  // Three parsers are checked: C++, a generic one with a quote and a brace bracket, and one with
  // no fountain at all.
  TQvBccFountain cpp;
  TEditorFountain generic;
  generic.SetQuotation("'");
  generic.Brackets().Add("{", "}");
  TQvBccFountainParser cppParser(&cpp);
  TEditorFountainParser genericParser(&generic);
  TFountainlessParser plain;
  // A fixed seed makes every run draw the same 5000 states.
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::vector<std::string> texts = {"", "a", "ab cd", "*/ x", "\"str\" y", "#if 1 // c",
                                          "\x82\xa0\x82", "  }", "'q''q' z"};
  // Fields get values a real row may never produce, such as bracket index -2, indices past the two
  // brackets and any byte value, to model a stale stored state.
  for (int i = 0; i < 5000; ++i) {
    TRowAttributeData s;
    s.RowAttribute = static_cast<std::uint8_t>(pick(0, 2));
    s.BracketIndex = pick(-2, 13);
    s.ElementState = pick(0, 255);
    s.WrappedByte = pick(0, 255);
    s.ExtraState = pick(0, 255);
    s.WrappedToken = static_cast<std::uint8_t>(pick(0, 60));
    s.PrevChar = static_cast<std::uint8_t>(pick(0, 60));
    VectorRows rows;
    rows.Add(texts[pick(0, texts.size() - 1)], pick(0, 1));
    rows.Add(texts[pick(0, texts.size() - 1)], 2);
    for (TFountainParser* p : {static_cast<TFountainParser*>(&cppParser),
                               static_cast<TFountainParser*>(&genericParser),
                               static_cast<TFountainParser*>(&plain)}) {
      // CheckCoverage returns an empty string when it finds nothing wrong with the tokens of the
      // row lexed from s.
      ASSERT_EQ(test::CheckCoverage(*p, rows.text[0], s), "") << i;
      TRowAttributeData next = s;
      ASSERT_NO_THROW(p->AdvanceRowState(0, rows, next)) << i;
      // Within what the row store can keep (a blank row passes its state on).
      ASSERT_TRUE(next.BracketIndex >= -2 && next.BracketIndex < 14) << i;
      ASSERT_TRUE(next.WrappedByte >= 0 && next.WrappedByte <= 255) << i;
    }
  }
}

// ---- incremental equals full -------------------------------------------------

// A minimal row store: rows, their attributes and stored states, re-lexed
// after an edit from the row before it until a stored state agrees again.
struct MiniStore {
  // The rows, their attributes, and one stored starting state per row.
  VectorRows rows;
  std::vector<TRowAttributeData> states;  // BracketIndex -2: not computed

  // Re-lexes from the row before the edit, since the edited row's start state comes from it; row 0
  // starts from InitialRowAttributeData. Each computed state is stored until one past the edit
  // equals the stored state, after which later states are left alone. With from = 5 the loop
  // starts at r = 4, always stores row 5's state, and can stop from row 6 on.
  void Relex(TFountainParser& p, int from) {
    int r = std::max(from - 1, 0);
    TRowAttributeData s = r == 0 ? InitialRowAttributeData() : states[r];
    if (r == 0) Store(0, s);
    for (; r + 1 < rows.RowCount(); ++r) {
      s.RowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
      p.AdvanceRowState(r, rows, s);
      s.PrevRowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
      if (r + 1 > from && SameLexerState(states[r + 1], s)) return;
      Store(r + 1, s);
    }
  }
  // Stamps the row's own attribute onto the state before keeping it.
  void Store(int r, TRowAttributeData s) {
    s.RowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
    states[r] = std::move(s);
  }
  // Replaces rows [first, first + count) by the given rows.
  void Replace(int first, int count, const VectorRows& with) {
    rows.text.erase(rows.text.begin() + first, rows.text.begin() + first + count);
    rows.attr.erase(rows.attr.begin() + first, rows.attr.begin() + first + count);
    states.erase(states.begin() + first, states.begin() + first + count);
    rows.text.insert(rows.text.begin() + first, with.text.begin(), with.text.end());
    rows.attr.insert(rows.attr.begin() + first, with.attr.begin(), with.attr.end());
    // New rows get a state marked not computed, for Relex to fill in.
    TRowAttributeData fresh;
    fresh.BracketIndex = kBracketNotComputed;
    states.insert(states.begin() + first, with.text.size(), fresh);
    // Keeps a single final-row attribute: the last row becomes 2, and any earlier 2 left over from
    // replacing the old last line becomes 0.
    if (!rows.attr.empty()) rows.attr.back() = 2;
    for (std::size_t i = 0; i + 1 < rows.attr.size(); ++i)
      if (rows.attr[i] == 2) rows.attr[i] = 0;
  }
};

// Builds a line of zero to twelve fragments drawn from comment and quote markers, a backslash,
// keywords, numbers, a preprocessor word, double-byte text, a tab, and URL and mail shapes, so
// that edits keep opening and closing constructs.
std::string RandomLine(std::mt19937& rng) {
  static const char* const pieces[] = {
      "/*", "*/", "//", "\"", "'", "\\", "while", "property", "read", "index", ";", " ",
      "  ", "x", "y1", "0x1F", "12.5e3", "#if", "\x82\xa0\x82\xa2", "\x8a\xbf", "\t", "end",
      "@", "http://a.b", "a@b.c"};
  std::uniform_int_distribution<int> count(0, 12), piece(0, std::size(pieces) - 1);
  std::string line;
  for (int n = count(rng); n > 0; --n) line += pieces[piece(rng)];
  return line;
}

// Wraps 40 random lines at the given width and computes full states. Then, 400 times, it rewrites
// one line, splices its new rows in place of the old ones, re-lexes incrementally, and compares
// every stored state with a fresh full lex.
void RunRandomEdits(TFountainParser& p, std::size_t width, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(RandomLine(rng));
  MiniStore store;
  store.rows = VectorRows::Wrapped(lines, width);
  store.states = test::FullStates(p, store.rows);
  for (int step = 0; step < 400; ++step) {
    const int line = std::uniform_int_distribution<int>(0, lines.size() - 1)(rng);
    // Rows of the logical line `line`.
    int first = 0;
    // The line's first row is the sum of the row counts of the lines before it, each wrapped
    // alone.
    for (int l = 0; l < line; ++l) first += VectorRows::Wrapped({lines[l]}, width).RowCount();
    // Counted before the line is replaced, since Replace must drop its old rows.
    const int count = VectorRows::Wrapped({lines[line]}, width).RowCount();
    lines[line] = RandomLine(rng);
    store.Replace(first, count, VectorRows::Wrapped({lines[line]}, width));
    store.Relex(p, first);
    const auto full = test::FullStates(p, store.rows);
    for (int r = 0; r < store.rows.RowCount(); ++r) {
      ASSERT_TRUE(SameLexerState(store.states[r], full[r]))
          << "seed " << seed << " step " << step << " row " << r;
    }
  }
}

TEST(IncrementalLexing, EqualsFullLexingAfterRandomEdits) {
  TQvBccFountain cpp;
  TQvBccFountainParser cppParser(&cpp);
  TEditorFountain generic;
  generic.SetCommenter("//");
  generic.SetQuotation("\"");
  generic.SetMail(true);
  generic.SetUrl(true);
  generic.SetControlCode(true);
  generic.Brackets().Add("/*", "*/");
  generic.Brackets().Add("'", "'");
  TEditorFountainParser genericParser(&generic);
  // At width 1000 no line wraps, because a line has at most twelve fragments of at most ten bytes;
  // widths 7 and 3 add many wraps. Each parser and width pair gets its own seed.
  for (std::size_t width : {1000u, 7u, 3u}) {
    RunRandomEdits(cppParser, width, 11 + width);
    RunRandomEdits(genericParser, width, 17 + width);
  }
}

}  // namespace
}  // namespace qv
