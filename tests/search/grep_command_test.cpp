/*
 * Tests a grep run that joins the folder walk to per-file matching. A TGrepRequest names the
 * search text, folder, mask text and options. TGrepRun::Execute walks the tree once per mask and
 * calls OnHit with a formatted row and a hit record for each matching line. It returns an outcome
 * with a status, a hit count, the files searched, the unreadable files and a failure message.
 * Stop, called from OnHit or from another thread, turns the outcome into gsStopped.
 */
#include "search/grep_command.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "cp932_literal.h"
#include "grep_fixture.h"

namespace qv {
namespace {

using test::J;
using test::TempTree;

struct Collected {
  std::vector<std::string> rows;
  std::vector<TGrepHit> hits;
  TGrepOutcome outcome;
};

// With stopAfter left at 0, the row count never equals it and the run goes to its end; with 1, it
// stops at the first hit.
Collected RunGrep(TGrepRequest request, int stopAfter = 0) {
  Collected c;
  TGrepRun run(std::move(request));
  run.OnHit = [&](const std::string& row, const TGrepHit& hit) {
    c.rows.push_back(row);
    c.hits.push_back(hit);
    if (static_cast<int>(c.rows.size()) == stopAfter) run.Stop();
  };
  c.outcome = run.Execute();
  return c;
}

// a.c, b.h, sub/b.c, sub/note.txt and a hidden .x.c, all holding "foo".
TGrepRequest TreeRequest(const TempTree& tree, std::string masks) {
  // The row for a.c shows "int foo;" without the CR LF, so line breaks are not part of row text.
  tree.Write("a.c", "int foo;\r\n");
  tree.Write("b.h", "/* FOO */\n");
  tree.Write("sub/b.c", J("// 表示\nfoo();\n"));
  tree.Write("sub/note.txt", "foo\n");
  // The hidden .x.c fits "*.c" but is never searched, so it adds no row or hit.
  tree.Write(".x.c", "foo\n");
  TGrepRequest request;
  // The search text is a regular expression ("o+" and "(" below) and ignores case unless matchCase
  // is set, which is why "FOO" in b.h is found.
  request.searchText = "foo";
  request.folder = tree.Path();
  request.masks = std::move(masks);
  request.subDirectories = true;
  return request;
}

TEST(GrepCommand, ListsEveryMaskOverTheWholeTreeInTurn) {
  TempTree tree;
  Collected c = RunGrep(TreeRequest(tree, "*.c *.h"));
  const std::string root = tree.Path();
  // Each mask walks the whole tree before the next begins, so both "*.c" hits come before b.h.
  // note.txt fits no mask.
  EXPECT_EQ(c.rows, (std::vector<std::string>{root + "/a.c(1): int foo;", root + "/sub/b.c(2): foo();",
                                              root + "/b.h(1): /* FOO */"}));
  EXPECT_EQ(c.outcome.status, TGrepStatus::gsDone);
  EXPECT_EQ(c.outcome.hits, 3);
}

TEST(GrepCommand, HitRecordsKeepTheFullPathAndTheMatchColumn) {
  TempTree tree;
  TGrepRequest request = TreeRequest(tree, "*.c");
  // fileNameOnly shortens only the row; hit.path still holds the full path.
  request.fileNameOnly = true;
  request.searchText = "o+";
  Collected c = RunGrep(request);
  ASSERT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(c.rows[0], "a.c(1): int foo;");
  EXPECT_EQ(c.rows[1], "b.c(2): foo();");
  const TGrepHit& hit = c.hits[0];
  EXPECT_EQ(hit.path, tree.Path("a.c"));
  EXPECT_EQ(hit.line, 1);
  EXPECT_EQ(hit.matchPos, 6);
  EXPECT_EQ(hit.matchText, "oo");
  // "a.c(1): " is 8 bytes and matchPos 6 is one-based ("oo" starts at byte 5 of "int foo;"), so
  // column is 14. It is one-based in the row, which is why substr starts at 13.
  EXPECT_EQ(hit.column, std::string("a.c(1): ").size() + 6);
  EXPECT_EQ(c.rows[0].substr(hit.column - 1, 2), "oo");
  EXPECT_EQ(c.hits[1].path, tree.Path("sub/b.c"));
}

TEST(GrepCommand, CaseMattersOnlyWhenAsked) {
  TempTree tree;
  TGrepRequest request = TreeRequest(tree, "*.h");
  EXPECT_EQ(RunGrep(request).outcome.hits, 1);
  request.matchCase = true;
  // With matchCase, "foo" no longer matches "FOO", the only text in b.h.
  EXPECT_EQ(RunGrep(request).outcome.hits, 0);
}

TEST(GrepCommand, SlashesAndJapaneseInTheSearchText) {
  TempTree tree;
  TGrepRequest request = TreeRequest(tree, "*.c");
  // Slashes in the search text do not end the pattern, and the match text holds the whole hit.
  request.searchText = J("// 表示");
  Collected c = RunGrep(request);
  ASSERT_EQ(c.rows.size(), 1u);
  EXPECT_EQ(c.hits[0].matchText, J("// 表示"));
}

TEST(GrepCommand, StopEndsTheRunAndKeepsTheCount) {
  TempTree tree;
  // Stopping after the first hit keeps that hit in the count and reports no further rows.
  Collected c = RunGrep(TreeRequest(tree, "*.c *.h"), 1);
  EXPECT_EQ(c.outcome.status, TGrepStatus::gsStopped);
  EXPECT_EQ(c.outcome.hits, 1);
  EXPECT_EQ(c.rows.size(), 1u);
}

TEST(GrepCommand, StopFromAnotherThreadEndsTheRun) {
  TempTree tree;
  // Fifty more matching files leave work to do after the first hit, so the stop lands while files
  // remain.
  for (int i = 0; i < 50; ++i) {
    std::string name = std::to_string(100 + i);
    name += ".c";
    tree.Write(name, "foo\n");
  }
  TGrepRequest request = TreeRequest(tree, "*.c");
  TGrepRun run(request);
  std::promise<void> firstHit, stopped;
  int rows = 0;
  run.OnHit = [&](const std::string&, const TGrepHit&) {
    if (++rows == 1) {
      firstHit.set_value();
      // The walking thread waits here until the main thread has called Stop, so the stop is in
      // place before any second hit could be reported.
      stopped.get_future().wait();
    }
  };
  std::future<TGrepOutcome> outcome = std::async(std::launch::async, [&] { return run.Execute(); });
  firstHit.get_future().wait();
  run.Stop();
  stopped.set_value();
  TGrepOutcome result = outcome.get();
  EXPECT_EQ(result.status, TGrepStatus::gsStopped);
  EXPECT_EQ(result.hits, 1);
  // Exactly one row proves that no hit was reported after Stop, although more files matched.
  EXPECT_EQ(rows, 1);
}

TEST(GrepCommand, FailuresComeBackWithAMessage) {
  TempTree tree;
  TGrepRequest request = TreeRequest(tree, "*.c");
  // A pattern that fails to compile gives gsFailed, the engine's own message and no rows.
  request.searchText = "(";
  Collected c = RunGrep(request);
  EXPECT_EQ(c.outcome.status, TGrepStatus::gsFailed);
  EXPECT_EQ(c.outcome.message, "end pattern with unmatched parenthesis");
  EXPECT_TRUE(c.rows.empty());

  request = TreeRequest(tree, "*.c");
  // A missing folder also fails, and its message carries the phrase checked below.
  request.folder = tree.Path("missing");
  c = RunGrep(request);
  EXPECT_EQ(c.outcome.status, TGrepStatus::gsFailed);
  EXPECT_NE(c.outcome.message.find("を検索できません"), std::string::npos) << c.outcome.message;
}

TEST(GrepCommand, AFileThatCannotBeReadIsCountedAndTheGrepGoesOn) {
  TempTree tree;
  TGrepRequest request = TreeRequest(tree, "*.c");
  // A file the grep may not open: it holds "foo" but gives no hit.
  tree.Write("locked.c", "foo\n");
  ::chmod(tree.Path("locked.c").c_str(), 0);
  // The tree root is made only for its owner, so it is opened to others before the grep runs as an
  // unprivileged user who cannot read locked.c.
  tree.OpenToOthers();
  EXPECT_TRUE(test::AsUnprivileged([&] {
    Collected c = RunGrep(request);
    const bool ok = c.outcome.status == TGrepStatus::gsDone &&
                    c.outcome.hits == 2 &&  // a.c and sub/b.c; the hidden .x.c is left out
                    c.outcome.unreadable.size() == 1 &&
                    c.outcome.unreadable[0].find("locked.c") != std::string::npos &&
                    c.outcome.files == 3;
    if (!ok) ADD_FAILURE() << c.outcome.hits << " hits, " << c.outcome.unreadable.size() << " unreadable";
    return ok;
  }));
}

TEST(GrepCommand, MaskTextSplitsLikeCommaText) {
  struct Case {
    std::string text;
    std::vector<std::string> masks;
  } cases[] = {{"*.c *.h", {"*.c", "*.h"}},
               {"*.c,*.h", {"*.c", "*.h"}},
               {" *.c ,, *.h ", {"*.c", "*.h"}},
               {"\"my file*.txt\" *.c", {"my file*.txt", "*.c"}},
               {"\"a\"\"b\"", {"a\"b"}},
               {"", {}}};
  // Spaces and commas both separate masks and empty items are dropped. Double quotes keep spaces
  // inside one mask, and a doubled quote stands for one quote.
  for (const Case& c : cases) EXPECT_EQ(SplitMaskText(c.text), c.masks) << c.text;
}

TEST(GrepCommand, RowPrefixAndCountMessage) {
  // The prefix is the path, the line in brackets, then ": ". With fileNameOnly, only the last path
  // part is kept.
  EXPECT_EQ(GrepRowPrefix("/src/a.c", false, 12), "/src/a.c(12): ");
  EXPECT_EQ(GrepRowPrefix("/src/a.c", true, 12), "a.c(12): ");
  EXPECT_EQ(GrepRowPrefix("/文書/a.c", false, 1), J("/文書/a.c(1): "));
  EXPECT_EQ(GrepCountMessage(3), "3個検索しました。");
}

}  // namespace
}  // namespace qv
