#include "textio/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "temp_dir.h"
#include "textio/file_io_impl.h"
#include "textio/row_splitter.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(CheckTextFile, MarksNulsAndUnreadableFiles) {
  TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"plain.txt", "hello\r\n", true},
      {"empty.txt", "", true},
      {"nul.bin", std::string("ab\0cd", 5), false},
      {"utf16.txt", std::string("\xFF\xFE" "a\0", 4), true},
      {"utf16be.txt", std::string("\xFE\xFF\0a", 4), true},
      {"utf8mark.txt", std::string("\xEF\xBB\xBF\0", 4), true},
      {"twobytes", std::string("\xFF\xFE", 2) + std::string(1, '\0'), true},
      {"late-nul.txt", std::string(3000, 'a') + std::string(1, '\0'), true},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.file, c.bytes);
    const TextFileCheck r = CheckTextFile(dir / c.file);
    EXPECT_EQ(r.ok, c.ok) << c.file;
    if (!c.ok) {
      EXPECT_EQ(r.message, "\"" + dir / c.file + "\"はテキストファイルではありません。");
    }
  }
  const TextFileCheck missing = CheckTextFile(dir / "missing.txt");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "ファイル " + dir / "missing.txt" + " は開けません");
  EXPECT_FALSE(CheckTextFile(dir.path().string()).ok);  // a folder
  // Devices and FIFOs are refused at once instead of blocking or never ending.
  EXPECT_FALSE(CheckTextFile("/dev/zero").ok);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(CheckTextFile(dir / "fifo").ok);
  VectorRows rows;
  EXPECT_THROW(ReadTextFile(rows, dir / "fifo"), TextFileError);
  EXPECT_THROW(ReadPlainFile(rows, "/dev/zero"), TextFileError);
}

// Both readers refuse a file too large to hold, with one message, before
// the rows are touched (a sparse file costs no disk space here).
TEST(ReadersBound, FileLargerThanTheBoundIsRefused) {
  TempDir dir;
  const std::string name = dir / "huge.txt";
  WriteFile(name, "x");
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);
  const std::string expected = "ファイル " + name + " は大きすぎて開けません";
  for (const bool plain : {true, false}) {
    VectorRows rows;
    rows.rows = {{"kept", reEof}};
    try {
      plain ? static_cast<void>(ReadPlainFile(rows, name)) : static_cast<void>(ReadTextFile(rows, name));
      ADD_FAILURE() << (plain ? "plain" : "detecting") << " reader took the file";
    } catch (const TextFileError& e) {
      EXPECT_EQ(std::string(e.what()), expected) << plain;
    }
    EXPECT_EQ(rows.rows.size(), 1u) << plain;
  }
}

// A file fits when its bytes, with every CR or LF byte grown by one (a lone
// break becomes CR LF), stay within the 32-bit offsets, and the memory at
// hand holds about 1.2 times it.
TEST(ReadersBound, FitsEditorCountsLineBreaksAndMemory) {
  constexpr std::uint64_t kMax = kMaxTextFileBytes;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  struct Case {
    std::uint64_t bytes, breaks, memory;
    bool fits;
  } cases[] = {
      {kGiB + 40, kGiB / 40, 0, true},       // a 1 GB log of 40-byte lines
      {kGiB, kGiB, 0, false},                // 1 GB of bare line breaks: 2 GB of text
      {kMax / 2, kMax / 2, 0, true},         // just fits
      {kMax / 2 + 1, kMax / 2 + 1, 0, false},
      {kMax, 0, 0, true},                    // one 2 GB line
      {kMax + 1, 0, 0, false},
      {kGiB, 0, 2 * kGiB, true},             // memory enough
      {kGiB, 0, kGiB, false},                // not enough memory for the rows
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitsEditor(c.bytes, c.breaks, c.memory), c.fits) << c.bytes << " " << c.breaks << " " << c.memory;
}

// The count of CR and LF bytes the bound is checked with (sixteen bytes at a
// time, the rest one by one) equals a plain count at every length and
// alignment, with line breaks in every position of a block.
TEST(ReadersBound, LineBreakBytesCountsEveryCrAndLf) {
  std::mt19937 rng(7);
  const char pool[] = {'\r', '\n', 'a', '\x0d' + 1, '\x8d', '\xff', '\0'};
  std::string buf(300, 'x');
  for (char& c : buf) c = pool[rng() % sizeof pool];
  for (std::size_t from = 0; from < 17; ++from) {
    for (std::size_t len = 0; from + len <= buf.size(); len += 1 + len / 8) {
      const std::string_view part = std::string_view(buf).substr(from, len);
      std::uint64_t plain = 0;
      for (const char c : part) plain += c == '\r' || c == '\n';
      ASSERT_EQ(detail::LineBreakBytes(part), plain) << from << " " << len;
    }
  }
}

// Rows cut from a whole text (scanned sixteen bytes at a time) equal those
// cut from the same text fed a byte at a time, for texts of line breaks of
// every kind, tabs and other control bytes, NUL and the end-of-file mark.
TEST(RowSplitter, WholeTextAndSingleBytesGiveTheSameRows) {
  struct Collect : RowSink {
    std::vector<std::string> rows;
    void Clear() override { rows.clear(); }
    void AppendRow(std::string_view text, RowEnd end) override {
      rows.push_back(std::string(text) + "|" + std::to_string(static_cast<int>(end)));
    }
  };
  std::mt19937 rng(3);
  const std::string pool[] = {"abcdefghijklmnopqrstu", "\r\n", "\r", "\n", "\t", std::string(1, '\0'),
                              "\x1a", "\x01\x19", "\x82\xa0", "x"};
  for (int trial = 0; trial < 200; ++trial) {
    std::string text;
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) text += pool[rng() % 10];
    for (const bool eofMark : {false, true}) {
      for (const auto nul : {detail::RowSplitter::Nul::kDropped, detail::RowSplitter::Nul::kEndsText}) {
        Collect whole, single;
        detail::RowSplitter a(whole, nul, eofMark), b(single, nul, eofMark);
        a.Feed(text);
        a.Finish();
        for (const char c : text) b.Feed(std::string_view(&c, 1));
        b.Finish();
        ASSERT_EQ(whole.rows, single.rows) << trial;
        ASSERT_EQ(a.NulsDropped(), b.NulsDropped()) << trial;
        ASSERT_EQ(a.FirstLineEnd(), b.FirstLineEnd()) << trial;
      }
    }
  }
}

TEST(TrueFileName, AbsoluteNormalisedCaseKept) {
  EXPECT_EQ(TrueFileName("/a/./B/../C.txt"), "/a/C.txt");
  EXPECT_EQ(TrueFileName("/a/b/"), "/a/b");
  EXPECT_EQ(TrueFileName("/"), "/");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(TrueFileName("Rel.TXT"), cwd + "/Rel.TXT");
}

TEST(SameFileName, CanonicalAndCaseSensitive) {
  TempDir dir;
  WriteFile(dir / "a.txt", "x");
  WriteFile(dir / "A.txt", "y");
  std::filesystem::create_symlink("a.txt", dir / "link.txt");
  EXPECT_TRUE(SameFileName(dir / "a.txt", dir / "sub/../a.txt"));
  EXPECT_TRUE(SameFileName(dir / "link.txt", dir / "a.txt"));
  EXPECT_FALSE(SameFileName(dir / "a.txt", dir / "A.txt"));
  EXPECT_TRUE(SameFileName(dir / "new.txt", dir / "./new.txt"));
}

TEST(BackupName, TildeBeforeTheExtensionOrBak) {
  const std::pair<std::string, std::string> cases[] = {
      {"/d/report.txt", "/d/report.~txt"}, {"/d/makefile", "/d/makefile.bak"},
      {"/d/a.b.c", "/d/a.b.~c"},           {"/d/.profile", "/d/.profile.bak"},
      {"/d/name.", "/d/name..bak"}};
  for (const auto& [name, backup] : cases) EXPECT_EQ(BackupName(name), backup);
}

TEST(MakeBackup, RenamesInPlaceReplacingAnOldBackup) {
  TempDir dir;
  WriteFile(dir / "report.txt", "v2");
  WriteFile(dir / "report.~txt", "v1");
  ::chmod((dir / "report.~txt").c_str(), 0444);
  EXPECT_TRUE(MakeBackup(dir / "report.txt", ""));
  EXPECT_EQ(ReadFile(dir / "report.~txt"), "v2");
  EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
  WriteFile(dir / "makefile", "all:");
  EXPECT_TRUE(MakeBackup(dir / "makefile", dir / "no-such-folder"));
  EXPECT_EQ(ReadFile(dir / "makefile.bak"), "all:");
}

TEST(MakeBackup, CopiesIntoAFolderAndClearsReadOnly) {
  TempDir dir;
  std::filesystem::create_directory(dir / "bk");
  WriteFile(dir / "a.txt", "new");
  ::chmod((dir / "a.txt").c_str(), 0444);
  WriteFile(dir / "bk/a.txt", "old");
  ::chmod((dir / "bk/a.txt").c_str(), 0444);
  EXPECT_TRUE(MakeBackup(dir / "a.txt", dir / "bk"));
  EXPECT_EQ(ReadFile(dir / "bk/a.txt"), "new");
  EXPECT_EQ(ReadFile(dir / "a.txt"), "new");
  struct stat st;
  ASSERT_EQ(::stat((dir / "bk/a.txt").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_FALSE(MakeBackup(dir / "missing.txt", ""));
}

TEST(WriteTextFile, BackupBeforeOverwriting) {
  TempDir dir;
  const std::string name = dir / "report.txt";
  WriteFile(name, "old");
  ::chmod(name.c_str(), 0600);
  VectorRows doc;
  doc.rows = {{"new", reEof}};
  EXPECT_TRUE(WriteTextFile(doc, name, {.backup = true}).written);
  EXPECT_EQ(ReadFile(name), "new");
  EXPECT_EQ(ReadFile(dir / "report.~txt"), "old");
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the renamed file's permissions carry over
}

// A save the user refuses (characters would be lost) makes no backup either:
// the file stays under its own name.
TEST(WriteTextFile, RefusedSaveMakesNoBackup) {
  TempDir dir;
  const std::string name = dir / "report.txt";
  WriteFile(name, "old");
  VectorRows doc;
  doc.rows = {{"new", reEof}};
  const WriteResult w = WriteTextFile(doc, name, {.knownLossy = 1, .backup = true});
  EXPECT_FALSE(w.written);
  EXPECT_EQ(ReadFile(name), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "report.~txt"));
}

VectorRows ReadPlain(const std::string& name, PlainReadResult* result = nullptr) {
  VectorRows rows;
  const PlainReadResult r = ReadPlainFile(rows, name);
  if (result) *result = r;
  return rows;
}

TEST(ReadPlainFile, RowsEofMarkAndNul) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<VectorRows::Row> rows;
    std::size_t nuls;
  } cases[] = {
      {"mixed line ends", "a\r\nb\rc\nd", {{"a", reCrlf}, {"b", reCrlf}, {"c", reCrlf}, {"d", reEof}}, 0},
      {"final break", "a\r\n", {{"a", reCrlf}}, 0},
      {"eof mark ends the text", "a\r\nb\x1A" "c\r\nd", {{"a", reCrlf}, {"b", reEof}}, 0},
      {"nul bytes dropped, text kept", std::string("a\0b\r\n\0c", 7), {{"ab", reCrlf}, {"c", reEof}}, 2},
      {"empty", "", {}, 0},
      {"bytes unconverted", "\xE3\x81\x82\n", {{"\xE3\x81\x82", reCrlf}}, 0},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "f", c.bytes);
    PlainReadResult r;
    EXPECT_EQ(ReadPlain(dir / "f", &r).rows, c.rows) << c.name;
    EXPECT_EQ(r.nulsDropped, c.nuls) << c.name;
    EXPECT_EQ(r.rows, c.rows.size()) << c.name;
  }
}

TEST(ReadPlainFile, CrLfSplitBetweenBlocks) {
  TempDir dir;
  for (std::size_t crAt : {8190u, 8191u, 8192u}) {
    const std::string bytes = std::string(crAt, 'x') + "\r\n" + std::string(9000, 'y') + "\r\nz";
    WriteFile(dir / "f", bytes);
    const VectorRows rows = ReadPlain(dir / "f");
    ASSERT_EQ(rows.rows.size(), 3u) << crAt;
    EXPECT_EQ(rows.rows[0].text.size(), crAt);
    EXPECT_EQ(rows.rows[1].text, std::string(9000, 'y'));
    EXPECT_EQ(rows.rows[2], (VectorRows::Row{"z", reEof}));
  }
}

TEST(PlainRoundTrip, SavesTheRowsWithCrLf) {
  TempDir dir;
  WriteFile(dir / "f", "a\nb\r\n\x82\xA0");
  const VectorRows rows = ReadPlain(dir / "f");
  WritePlainFile(rows, dir / "g");
  EXPECT_EQ(ReadFile(dir / "g"), "a\r\nb\r\n\x82\xA0");
  VectorRows none;
  EXPECT_THROW(ReadPlainFile(none, dir / "missing"), TextFileError);
}

}  // namespace
}  // namespace qv
