#include "search/grep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cp932_literal.h"
#include "grep_fixture.h"
#include "textio/jis.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace qv {
namespace {

using test::J;
using test::TempTree;

struct Hit {
  int line;
  int pos;
  int len;
  std::string text;
  bool operator==(const Hit&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Hit& h) {
    return os << h.line << ":" << h.pos << "+" << h.len;
  }
};

std::vector<Hit> GrepFile(const std::string& path, const std::string& command, bool autoCode,
                          int stopAfter = 0) {
  TQvGrep grep;
  grep.RegExp = command;
  grep.AutoCode = autoCode;
  std::vector<Hit> hits;
  grep.OnMatch = [&](TQvGrep& sender, std::string_view line, int n, int pos, int len) {
    hits.push_back({n, pos, len, std::string(line)});
    if (static_cast<int>(hits.size()) == stopAfter) sender.Stop();
  };
  int count = grep.Execute(path);
  EXPECT_EQ(count, static_cast<int>(hits.size()));
  return hits;
}

std::string Utf16Le(std::string_view cp932) {
  std::string out = "\xFF\xFE";
  Cp932ToUtf16(cp932, false, true, out);
  return out;
}

struct CodeCase {
  std::string name;
  std::string bytes;
};

// The same two lines in every file code; the hit is on line 2 at byte 5.
class DetectedCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(DetectedCodes, FindsTheLineInInternalText) {
  TempTree tree;
  tree.Write("f.txt", GetParam().bytes);
  EXPECT_EQ(GrepFile(tree.Path("f.txt"), J("m/表示/k"), true),
            (std::vector<Hit>{{2, 5, 4, J("第一表示する")}}));
}

const std::string kLines = J("黒い見出しの行です。ひらがなとカタカナ\r\n第一表示する\r\n");

INSTANTIATE_TEST_SUITE_P(
    Grep, DetectedCodes,
    ::testing::Values(CodeCase{"sjis", kLines}, CodeCase{"euc", SjisToEuc(kLines)},
                      CodeCase{"jis", SjisToJisText(kLines)},
                      CodeCase{"utf8", "見出しの行です。ひらがなとカタカナ\n第一表示する\n"},
                      CodeCase{"utf8bom", "\xEF\xBB\xBF見出しの行\r第一表示する"},
                      CodeCase{"utf16le", Utf16Le(kLines)},
                      // Reading ends at the first NUL: the second hit is not seen.
                      CodeCase{"nul", kLines + std::string(1, '\0') + J("表示")}),
    [](const auto& info) { return info.param.name; });

struct PlainCase {
  std::string name;
  std::string bytes;
  std::vector<Hit> hits;
};

class PlainRead : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainRead, ReadsBytesUnconverted) {
  TempTree tree;
  tree.Write("f.txt", GetParam().bytes);
  EXPECT_EQ(GrepFile(tree.Path("f.txt"), "m/b+/k", false), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(
    Grep, PlainRead,
    ::testing::Values(
        PlainCase{"lf", "a\nxbb\n", {{2, 2, 2, "xbb"}}},
        // A lone CR ends a line too: no text is hidden behind it.
        PlainCase{"lone_cr", "a\rb\r\nxb\n", {{2, 1, 1, "b"}, {3, 2, 1, "xb"}}},
        PlainCase{"no_final_break", "a\nb", {{2, 1, 1, "b"}}},
        PlainCase{"eof_mark", "b\x1A" "b\n", {{1, 1, 1, "b"}}},
        PlainCase{"binary", "b\n" + std::string(1, '\0') + "b\n", {}},
        // A NUL beyond the tested first 2048 bytes ends the text there.
        PlainCase{"late_nul", std::string(3000, 'a') + "\nb" + std::string(1, '\0') + "b\n",
                  {{2, 1, 1, "b"}}},
        // CR LF split between the 2048-byte test block and the next block.
        PlainCase{"split_crlf", std::string(2047, 'a') + "\r\nb\n", {{2, 1, 1, "b"}}},
        PlainCase{"utf16_is_binary", std::string("\xFF\xFE" "b\0\n\0", 6), {}}),
    [](const auto& info) { return info.param.name; });

TEST(Grep, OnlyTheFirstMatchOfALineIsReported) {
  TempTree tree;
  tree.Write("f.txt", "abab\n");
  EXPECT_EQ(GrepFile(tree.Path("f.txt"), "m/b/k", true), (std::vector<Hit>{{1, 2, 1, "abab"}}));
}

TEST(Grep, StopEndsTheFileAfterTheCurrentLine) {
  TempTree tree;
  tree.Write("f.txt", "b1\nb2\nb3\n");
  for (bool autoCode : {true, false})
    EXPECT_EQ(GrepFile(tree.Path("f.txt"), "m/b/k", autoCode, 1).size(), 1u) << autoCode;
}

TEST(Grep, MissingFileFailsOnlyWhenDetectingCodes) {
  TempTree tree;
  TQvGrep grep;
  grep.RegExp = "m/a/k";
  grep.OnMatch = [](TQvGrep&, std::string_view, int, int, int) {};
  grep.AutoCode = false;
  EXPECT_EQ(grep.Execute(tree.Path("missing.txt")), 0);
  grep.AutoCode = true;
  EXPECT_THROW(grep.Execute(tree.Path("missing.txt")), TextFileError);
}

TEST(Grep, BadCommandRaisesTheEngineMessage) {
  TempTree tree;
  tree.Write("f.txt", "a\n");
  TQvGrep grep;
  grep.RegExp = "m/(/k";
  grep.OnMatch = [](TQvGrep&, std::string_view, int, int, int) {};
  EXPECT_THROW(grep.Execute(tree.Path("f.txt")), EBRegExpError);
}

// Lines are looked for through the pattern's required literal, in the file's
// own bytes where the code allows; every case must report exactly the lines
// that matching each line would.
struct LiteralCase {
  std::string name;
  std::string bytes;
  std::string command;
  std::vector<int> lines;
};

class RequiredLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(RequiredLiteral, ReportsTheSameLinesAsMatchingEachLine) {
  TempTree tree;
  tree.Write("f.txt", GetParam().bytes);
  std::vector<int> lines;
  for (const Hit& h : GrepFile(tree.Path("f.txt"), GetParam().command, true)) lines.push_back(h.line);
  EXPECT_EQ(lines, GetParam().lines);
}

const std::string kMany = J("一行目\r\n二行目に表示\r\n三\r\n四\r\n五行目も表示です\r\n");

INSTANTIATE_TEST_SUITE_P(
    Grep, RequiredLiteral,
    ::testing::Values(
        LiteralCase{"sjis_counts_skipped_lines", kMany, J("m/表示/k"), {2, 5}},
        LiteralCase{"euc_counts_skipped_lines", SjisToEuc(kMany), J("m/表示/k"), {2, 5}},
        LiteralCase{"jis_counts_skipped_lines", SjisToJisText(kMany), J("m/表示/k"), {2, 5}},
        LiteralCase{"utf8_counts_skipped_lines", "一行目\n二行目に表示\n三\r四\r\n五行目も表示です\n",
                    J("m/表示/k"), {2, 5}},
        LiteralCase{"utf16_counts_skipped_lines", Utf16Le(kMany), J("m/表示/k"), {2, 5}},
        // Without case: the literal is looked for in a folded copy.
        LiteralCase{"ignore_case_sjis", J("見出し\r\nabc THE x\r\nthe\r\noxx\r\n"), "m/The/ki", {2, 3}},
        LiteralCase{"ignore_case_utf8", "見出し\nabc THE x\nthe\noxx\n", "m/The/ki", {2, 3}},
        LiteralCase{"ignore_case_euc", SjisToEuc(J("見出し\r\nabc THE x\r\nthe\r\noxx\r\n")), "m/The/ki",
                    {2, 3}},
        // A mode escape that changes nothing: the file is not written the
        // usual way, so it is converted whole and still searched.
        LiteralCase{"jis_redundant_escape", "\x1B(Babc\r\n" + SjisToJisText(J("第一表示する\r\n")),
                    J("m/表示/k"), {2}},
        // The kanji 表 ends with the byte of "\": no hit at a trail byte.
        LiteralCase{"sjis_trail_byte_is_no_hit", J("表\r\nx\\y\r\n"), "m/\\\\/k", {2}},
        // No literal to look for: every line goes to the expression.
        LiteralCase{"no_literal", "ab\nb\nc\n", "m/^b|c$/k", {2, 3}}),
    [](const auto& info) { return info.param.name; });

// Files beyond the size read at once are read in blocks: the same lines.
TEST(Grep, LargeFileIsReadInBlocksWithTheSameHits) {
  TempTree tree;
  std::string text;
  const std::string filler = J("埋め草の行です abc\r\n");
  while (text.size() <= TQvGrep::kWholeFileBytes) text += filler;
  const int lines = static_cast<int>(text.size() / filler.size());
  text += J("最後に表示\r\n");
  tree.Write("big.txt", text);
  for (bool autoCode : {true, false}) {
    const std::vector<Hit> hits = GrepFile(tree.Path("big.txt"), J("m/表示/k"), autoCode);
    ASSERT_EQ(hits.size(), 1u) << autoCode;
    EXPECT_EQ(hits[0].line, lines + 1) << autoCode;
  }
}

// A file larger than the editor could ever open is searched all the same:
// grep keeps no rows, so neither the editor's size bound nor the memory at
// hand refuses it. The file is sparse: its text, then a hole of NUL bytes up
// to past 2 GiB, which ends the text for either reader without being read.
TEST(Grep, FileBeyondTheEditorsBoundIsStillSearched) {
  TempTree tree;
  std::string text = J("表示の行\r\n");
  int lines = 1;
  for (; text.size() < 4096; ++lines) text += J("埋め草の行です abc\r\n");  // passes the text test
  text += J("最後に表示\r\n");
  tree.Write("huge.txt", text);
  std::filesystem::resize_file(tree.Path("huge.txt"), kMaxTextFileBytes + (std::uintmax_t{1} << 20));
  for (bool autoCode : {true, false}) {
    const std::vector<Hit> hits = GrepFile(tree.Path("huge.txt"), J("m/表示/k"), autoCode);
    ASSERT_EQ(hits.size(), 2u) << autoCode;
    EXPECT_EQ(hits[0].line, 1) << autoCode;
    EXPECT_EQ(hits[1].line, lines + 1) << autoCode;
  }
}

}  // namespace
}  // namespace qv
