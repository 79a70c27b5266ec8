#include "textio/text_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "textio/jis.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

VectorRows Rows(std::initializer_list<VectorRows::Row> rows) {
  VectorRows v;
  v.rows = rows;
  return v;
}

VectorRows Read(std::string_view bytes, ReadOptions o = {}, ReadResult* result = nullptr) {
  VectorRows rows;
  const ReadResult r = ReadTextBytes(rows, bytes, o);
  if (result) *result = r;
  return rows;
}

const int kAllCodes[] = {ccSjis, ccEuc, ccJis, ccUtf16Le, ccUtf16Be, ccUtf8, ccUtf8N};

// JIS has no half-width katakana: they come back full-width.
std::vector<VectorRows::Row> Expected(const VectorRows& doc, int code) {
  std::vector<VectorRows::Row> rows = doc.rows;
  if (code != ccJis) return rows;
  for (auto& row : rows) row.text = ConvertCode(ConvertCode(row.text, ccSjis, ccJis), ccJis, ccSjis);
  return rows;
}

// Every code with every line end, with and without a final line break, and
// the empty text: written bytes read back (detected, and with the code
// given) give the same rows and line end.
TEST(TextRoundTrip, EveryCodeEveryLineEnd) {
  const VectorRows docs[] = {
      Rows({{"\x93\xFA\x96\x7B\x8C\xEA text", reCrlf}, {"", reCrlf}, {"\x82\xA0\xB1\xDE", reCrlf}}),
      Rows({{"\x8A\xBF\x8E\x9A", reCrlf}, {"last \x82\xA2", reEof}}),
      Rows({}),
  };
  for (const VectorRows& doc : docs) {
    for (int code : kAllCodes) {
      for (int le : {leCrlf, leCr, leLf}) {
        const std::string bytes = EncodeText(doc, {.code = code, .lineEnd = le});
        SCOPED_TRACE(testing::Message() << "code " << code << " le " << le << " rows " << doc.rows.size());
        ReadResult given;
        EXPECT_EQ(Read(bytes, {.code = code}, &given).rows, Expected(doc, code));
        EXPECT_EQ(given.code, code);
        EXPECT_EQ(given.replaced, 0u);
        if (doc.rows.empty()) continue;  // an empty text carries no code
        ReadResult found;
        EXPECT_EQ(Read(bytes, {.askSjis = [] { return false; }}, &found).rows, Expected(doc, code));
        EXPECT_EQ(found.code, code);
        EXPECT_EQ(found.RetCode(), le);
      }
    }
  }
}

TEST(WriteText, MarksAndUnits) {
  const VectorRows doc = Rows({{"a", reEof}});
  EXPECT_EQ(EncodeText(doc, {.code = ccUtf8N}), "a");
  EXPECT_EQ(EncodeText(doc, {.code = ccUtf8}), "\xEF\xBB\xBF" "a");
  EXPECT_EQ(EncodeText(doc, {.code = ccUtf16Be}), std::string("\xFE\xFF\0a", 4));
  EXPECT_EQ(EncodeText(doc, {.code = ccUtf16Le}), std::string("\xFF\xFE" "a\0", 4));
  // Wrapped rows join without a line end.
  const VectorRows wrapped = Rows({{"ab", reWrapped}, {"cd", reCrlf}, {"e", reEof}});
  EXPECT_EQ(EncodeText(wrapped, {.lineEnd = leLf}), "abcd\ne");
}

TEST(ReadText, SplitsRowsAndReportsTheFirstLineEnd) {
  ReadResult r;
  const VectorRows rows = Read("a\r\nb\nc\rd", {}, &r);
  EXPECT_EQ(rows.rows, Rows({{"a", reCrlf}, {"b", reCrlf}, {"c", reCrlf}, {"d", reEof}}).rows);
  EXPECT_EQ(r.lineEnd, leCrlf);
  EXPECT_EQ(r.RetCode(), leCrlf);
  EXPECT_EQ(Read("a\n\n").rows, Rows({{"a", reCrlf}, {"", reCrlf}}).rows);
  ReadResult empty;
  EXPECT_TRUE(Read("", {}, &empty).rows.empty());
  EXPECT_EQ(empty.code, ccSjis);
  EXPECT_EQ(empty.TextCode(), tcSjis);
}

TEST(ReadText, NulEndsTheTextAndIsReported) {
  ReadResult r;
  EXPECT_EQ(Read(std::string("ab\r\ncd\0ef\r\n", 10), {}, &r).rows,
            Rows({{"ab", reCrlf}, {"cd", reEof}}).rows);
  EXPECT_TRUE(r.cutAtNul);
  EXPECT_EQ(r.Lossy(), 1u);
  // In UTF-16 the first U+0000 unit ends it.
  const std::string le("\xFF\xFE" "a\0\r\0\n\0b\0\0\0c\0", 14);
  EXPECT_EQ(Read(le, {}, &r).rows, Rows({{"a", reCrlf}, {"b", reEof}}).rows);
  EXPECT_TRUE(r.cutAtNul);
}

// The count of lost characters covers only the text that was kept: broken
// characters behind the NUL that ends a text are not part of it.
TEST(ReadText, LostCharactersAreCountedOnlyInTheKeptText) {
  const std::string a = "\xE3\x81\x82";  // UTF-8 hiragana A: the text is UTF-8
  const std::string junk(10, '\xFF');     // ten broken characters
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t replaced;
    std::size_t lossy;
  } cases[] = {
      {"broken bytes after the NUL", a + nul + junk, 0, 1},
      {"broken bytes before the NUL", a + junk + nul + "x", 10, 11},
      {"NUL cutting a sequence", a + "\xE3\x81" + nul + junk, 2, 3},
      {"NUL far into a large text", a + std::string(3u << 20, 'b') + nul + junk, 0, 1},
      {"no NUL", a + junk, 10, 10},
  };
  for (const Case& c : cases) {
    ReadResult r;
    Read(c.bytes, {}, &r);
    EXPECT_EQ(r.code, ccUtf8N) << c.name;
    EXPECT_EQ(r.replaced, c.replaced) << c.name;
    EXPECT_EQ(r.Lossy(), c.lossy) << c.name;
  }
}

TEST(ReadText, EofMarkIsAnOrdinaryCharacter) {
  EXPECT_EQ(Read("a\x1A" "b").rows, Rows({{"a\x1A" "b", reEof}}).rows);
}

TEST(ReadText, UndecidedTextIsSettledByDefaultThenByTheQuestion) {
  const std::string text = "\xB1\xB2";  // two half-width kana, or one EUC character
  int asked = 0;
  ReadResult r;
  Read(text, {.defaultCode = ccEuc, .askSjis = [&] { return ++asked, true; }}, &r);
  EXPECT_EQ(r.code, ccEuc);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Read(text, {.askSjis = [&] { return ++asked, true; }}, &r).rows[0].text, "\xB1\xB2");
  EXPECT_EQ(r.code, ccSjis);
  EXPECT_EQ(asked, 1);
  Read(text, {.askSjis = [] { return false; }}, &r);
  EXPECT_EQ(r.code, ccEuc);
  // Plain ASCII is Shift_JIS; the default applies only to undecided text.
  Read("abc", {.defaultCode = ccEuc}, &r);
  EXPECT_EQ(r.code, ccSjis);
}

TEST(ReadText, Utf8WithTwoByteFirstCharacterIsNotShiftJis) {
  ReadResult r;
  const VectorRows rows = Read("caf\xC3\xA9 \xC3\x97 2\r\n", {}, &r);
  EXPECT_EQ(r.code, ccUtf8N);
  EXPECT_EQ(rows.rows[0].text, "caf? \x81\x7E 2");  // e-acute has no code-page-932 form
  EXPECT_EQ(r.replaced, 1u);
}

// An empty document saved as UTF-8 with mark is the mark alone; reading it
// back gives an empty document, not a "?".
TEST(ReadText, MarkAloneReadsAsAnEmptyText) {
  ReadResult r;
  EXPECT_TRUE(Read("\xEF\xBB\xBF", {}, &r).rows.empty());
  EXPECT_EQ(r.code, ccUtf8N);
  EXPECT_EQ(r.Lossy(), 0u);
}

TEST(ReadText, ChosenCodeWithoutItsMarkLosesNoBytes) {
  EXPECT_EQ(Read("\xE3\x81\x82", {.code = ccUtf8}).rows[0].text, "\x82\xA0");
  EXPECT_EQ(Read(std::string("a\0b\0", 4), {.code = ccUtf16Le}).rows[0].text, "ab");
  EXPECT_EQ(Read(std::string("\0a\0b", 4), {.code = ccUtf16Be}).rows[0].text, "ab");
  EXPECT_EQ(Read("\xEF\xBB\xBF\xE3\x81\x82", {.code = ccUtf8}).rows[0].text, "\x82\xA0");
}

// Texts longer than the reader's block, with a character and a CR LF cut by
// the block boundary in every code.
TEST(ReadText, LargeTextsCrossBlockBoundaries) {
  std::string sjis;
  for (int k = 0; sjis.size() < (3u << 20); ++k) {
    sjis += std::to_string(k) + " \x93\xFA\x96\x7B\x8C\xEA\xB1\xDE\x82\xA0\r\n";
  }
  VectorRows doc;
  AppendTextAsRows(doc, sjis);
  for (int code : kAllCodes) {
    const std::string bytes = EncodeText(doc, {.code = code});
    ReadResult r;
    const VectorRows back = Read(bytes, {.askSjis = [] { return false; }}, &r);
    EXPECT_EQ(r.code, code);
    EXPECT_TRUE(back.rows == Expected(doc, code)) << code;
  }
}

TEST(WriteTextFile, WritesReadsBackAndReportsTimes) {
  TempDir dir;
  const std::string name = dir / "a.txt";
  const VectorRows doc = Rows({{"\x82\xA0", reCrlf}, {"x", reEof}});
  const WriteResult w = WriteTextFile(doc, name, {.code = ccUtf8, .lineEnd = leLf});
  EXPECT_TRUE(w.written);
  EXPECT_EQ(ReadFile(name), "\xEF\xBB\xBF\xE3\x81\x82\nx");
  VectorRows back;
  const ReadResult r = ReadTextFile(back, name);
  EXPECT_EQ(back.rows, doc.rows);
  EXPECT_EQ(r.TextCode(), tcUtf8);
  EXPECT_EQ(r.RetCode(), leLf);
  EXPECT_EQ(r.mtimeNs, w.mtimeNs);
  EXPECT_GT(r.mtimeNs, 0);
}

TEST(WriteTextFile, KeepsPermissionsAndFollowsSymlinks) {
  TempDir dir;
  const std::string real = dir / "real.txt", link = dir / "link.txt";
  WriteFile(real, "old");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.txt", link);
  WriteTextFile(Rows({{"new", reEof}}), link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "new");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temp left
}

TEST(WriteTextFile, FailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string name = dir / "keep.txt";
  WriteFile(name, "precious");
  VectorRows big;
  big.rows.assign(2000, {std::string(100, 'x'), reCrlf});
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;  // the write fails with EFBIG after 4 KB
  ::setrlimit(RLIMIT_FSIZE, &small);
  try {
    WriteTextFile(big, name);
    ADD_FAILURE() << "the save should have failed";
  } catch (const TextFileError& e) {
    EXPECT_EQ(std::string(e.what()), "ファイル " + name + " を作成できません");
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(ReadFile(name), "precious");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteTextFile, MissingFolderAndReadOnlyFileAreRefused) {
  TempDir dir;
  EXPECT_THROW(WriteTextFile(Rows({{"a", reEof}}), dir / "no/such/file.txt"), TextFileError);
  const std::string ro = dir / "ro.txt";
  WriteFile(ro, "old");
  ::chmod(ro.c_str(), 0444);
  EXPECT_THROW(WriteTextFile(Rows({{"a", reEof}}), ro), TextFileError);
  EXPECT_EQ(ReadFile(ro), "old");
}

struct LossyCase {
  const char* name;
  std::size_t knownLossy;
  int code;
  bool confirm;
  bool written;
  std::size_t askedWith;  // 0: not asked
};

// A save that would lose characters (lost when read, or not writable in the
// chosen code) asks first; refused, the file stays as it was.
TEST(WriteTextFile, LossySavesNeedConfirmation) {
  const VectorRows clean = Rows({{"a\x82\xA0", reEof}});
  const VectorRows unmappable = Rows({{"a\x85\x40", reEof}});  // no Unicode form
  const LossyCase cases[] = {
      {"nothing lost", 0, ccUtf8N, false, true, 0},
      {"lost on reading, refused", 2, ccUtf8N, false, false, 2},
      {"lost on reading, confirmed", 2, ccSjis, true, true, 2},
      {"unwritable in UTF-8, refused", 0, ccUtf8N, false, false, 1},
      {"unwritable in UTF-8, confirmed", 1, ccUtf16Le, true, true, 2},
      {"unwritable pair is fine in Shift_JIS", 0, ccSjis, false, true, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string name = dir / "doc.txt";
    WriteFile(name, "old");
    std::size_t asked = 0;
    const bool useUnmappable = std::string_view(c.name).find("unwritable") != std::string_view::npos;
    const WriteResult w = WriteTextFile(useUnmappable ? unmappable : clean, name,
                                        {.code = c.code, .knownLossy = c.knownLossy,
                                         .confirmLossy = [&](std::size_t n) { asked = n; return c.confirm; }});
    EXPECT_EQ(w.written, c.written) << c.name;
    EXPECT_EQ(asked, c.askedWith) << c.name;
    EXPECT_EQ(ReadFile(name) == "old", !c.written) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
  }
  // Without a callback a lossy save is refused.
  TempDir dir;
  EXPECT_FALSE(WriteTextFile(clean, dir / "x.txt", {.knownLossy = 1}).written);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
}

// A folder that takes no new file, with the file itself writable.
struct ClosedFolder {
  TempDir dir;
  std::string name = dir / "doc.txt";
  explicit ClosedFolder(std::string_view old) {
    WriteFile(name, old);
    ::chmod(name.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
  }
  ~ClosedFolder() { ::chmod(dir.path().c_str(), 0755); }
};

TEST(WriteTextFile, InPlaceWhenTheFolderTakesNoNewFile) {
  ClosedFolder folder("old text, longer than the new");
  EXPECT_TRUE(test::AsUnprivileged([&] {
    return WriteTextFile(Rows({{"new", reEof}}), folder.name).written;
  }));
  EXPECT_EQ(ReadFile(folder.name), "new");
}

// Saving in place on a full disk: the old bytes stay until the new ones are
// written whole, so a failed save leaves the file as it was.
TEST(WriteTextFile, FailedInPlaceSaveKeepsTheOldFile) {
  ClosedFolder folder("precious");
  VectorRows big;
  big.rows.assign(2000, {std::string(100, 'x'), reCrlf});
  EXPECT_TRUE(test::AsUnprivileged([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;  // writing beyond 4 KB fails as on a full disk
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool refused = false;
    try {
      WriteTextFile(big, folder.name);
    } catch (const TextFileError& e) {
      refused = std::string(e.what()) == CannotCreateMessage(folder.name);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    return refused;
  }));
  EXPECT_EQ(ReadFile(folder.name), "precious");
}

// Detection reads a file through a moving window: decisive bytes far into a
// large file are still found.
TEST(ReadTextFile, DetectsFromBytesDeepInALargeFile) {
  TempDir dir;
  const std::string ascii(3u << 20, 'a');
  struct Case {
    const char* name;
    std::string tail;
    int code;
    std::string lastRow;
  } cases[] = {
      {"sjis", "\x82\xA0", ccSjis, "\x82\xA0"},
      {"euc", "\xA4\xA2\xB0\xF5", ccEuc, "\x82\xA0\x88\xF3"},
      {"euc the scan leaves open", "\xA5\xEB\xA1\xBC\xA5\xEB", ccEuc, "\x83\x8B\x81\x5B\x83\x8B"},
      {"utf-8 two-byte first", "\xC3\x97\xE3\x81\x82", ccUtf8N, "\x81\x7E\x82\xA0"},
      {"jis", "\x1B$B$\"\x1B(B", ccJis, "\x82\xA0"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "big.txt", ascii + "\r\n" + c.tail);
    VectorRows rows;
    const ReadResult r = ReadTextFile(rows, dir / "big.txt");
    EXPECT_EQ(r.code, c.code) << c.name;
    ASSERT_EQ(rows.rows.size(), 2u) << c.name;
    EXPECT_EQ(rows.rows[1].text, c.lastRow) << c.name;
  }
}

TEST(EditorOperations, LoadWithCodeAndSaveWithCodeAreOneCallEach) {
  TempDir dir;
  const std::string name = dir / "doc.txt";
  const VectorRows doc = Rows({{"\x82\xA0\xB1", reCrlf}, {"b", reEof}});
  const WriteResult w = WriteTextFile(doc, name, SaveOptions(tcEuc, leLf, 0, nullptr));
  EXPECT_TRUE(w.written);
  EXPECT_EQ(ReadFile(name), "\xA4\xA2\x8E\xB1\nb");
  VectorRows back;
  const ReadResult given = ReadTextFile(back, name, OptionsForTextCode(tcEuc));
  EXPECT_EQ(back.rows, doc.rows);
  EXPECT_EQ(given.TextCode(), tcEuc);
  EXPECT_EQ(given.RetCode(), leLf);
  EXPECT_EQ(given.mtimeNs, w.mtimeNs);
  // Every high byte here fits both codes; the second look at the two
  // readings settles it without asking.
  bool asked = false;
  const ReadResult found = ReadTextFile(back, name, DetectOptions([&] { return !(asked = true); }));
  EXPECT_FALSE(asked);
  EXPECT_EQ(found.TextCode(), tcEuc);
  EXPECT_EQ(back.rows, doc.rows);
}

TEST(ReadTextFile, MissingFileGivesTheOpenMessage) {
  VectorRows rows;
  try {
    ReadTextFile(rows, "/nonexistent/x.txt");
    ADD_FAILURE();
  } catch (const TextFileError& e) {
    EXPECT_STREQ(e.what(), "ファイル /nonexistent/x.txt は開けません");
  }
}

TEST(ReadText, ReadsFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string bytes = "\xE3\x81\x82\n";
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  VectorRows rows;
  const ReadResult r = ReadText(rows, fds[0]);
  ::close(fds[0]);
  EXPECT_EQ(rows.rows, Rows({{"\x82\xA0", reCrlf}}).rows);
  EXPECT_EQ(r.code, ccUtf8N);
}

}  // namespace
}  // namespace qv
