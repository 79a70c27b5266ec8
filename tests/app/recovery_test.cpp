// Recovery journals without a window: the model test (random edits against
// "the text as of the last flush"), and the faults it and its users found,
// each pinned by a test named after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "journal_model.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using journal_model::kOpBytes;
using journal_model::kSetupBytes;
using journal_model::TModel;
using journal_model::TOptions;

// Builds a fresh TModel for every call, so runs never share state. An empty result means the list
// of operations replayed correctly. Any other text describes the failure.
std::string RunModel(const std::string& ops, TOptions options) {
  TModel model(options);
  return model.Run(ops);
}

// Drops operations from a failing list while it still fails: what is left
// is the few steps a regression test keeps.
std::string Shrink(std::string ops, TOptions options) {
  // The first chunk is every whole operation after the setup bytes, and it halves down to 1. For
  // 500 operations that is 500, 250, 125, 62, 31, 15, 7, 3, 1. The setup prefix is never erased,
  // and trailing bytes that make up no whole operation stay where they are.
  for (std::size_t chunk = (ops.size() - kSetupBytes) / kOpBytes; chunk >= 1; chunk /= 2) {
    for (std::size_t at = kSetupBytes; at + chunk * kOpBytes <= ops.size();) {
      std::string shorter = ops;
      shorter.erase(at, chunk * kOpBytes);
      // A shorter list is kept only while it still fails. In that case `at` stays put, because the
      // operations that followed have moved into the erased place and must be tried there next.
      if (!RunModel(shorter, options).empty()) ops = std::move(shorter);
      else at += chunk * kOpBytes;
    }
  }
  return ops;
}

// Turns each byte into the four characters \xNN, so a shrunk list can be pasted into a string
// literal like the regression cases below. Byte 0x1e becomes \x1e. The buffer of 8 holds those
// four characters and the terminating NUL.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
  }
  return out;
}

// The parameter is the first member of TOptions, the wrap flag used by the regression cases. It is
// instantiated with false and true below.
class JournalModelTest : public ::testing::TestWithParam<bool> {};

TEST_P(JournalModelTest, ReplayGivesTheTextOfTheLastFlush) {
  const TOptions options{GetParam()};
  // Nine fixed seeds keep the run reproducible, since std::mt19937 gives the same sequence for a
  // given seed on every standard library.
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
    std::mt19937 random(seed);
    std::string ops;
    // Makes the setup bytes plus 500 operations' worth of random bytes, using only the low byte of
    // each draw.
    for (std::size_t i = 0; i < kSetupBytes + 500 * kOpBytes; ++i) ops += static_cast<char>(random() & 0xff);
    // seed % 9 for seeds 1 to 9 gives 1 to 8 and then 0, so the first byte takes each of nine
    // values exactly once across the loop.
    ops[0] = static_cast<char>(seed % 9);  // every kind of document
    const std::string failed = RunModel(ops, options);
    if (!failed.empty()) {
      // On failure the list is shrunk, and both its hex and its own failure message are printed,
      // ready to be added as a case in the regression test.
      const std::string small = Shrink(ops, options);
      FAIL() << "seed " << seed << ": " << failed << "\nshrunk to \"" << Hex(small) << "\": " << RunModel(small, options);
    }
  }
}

// Failures of the model test, shrunk: the document kind, then operations
// (see journal_model.h).
TEST(JournalModelRegressionTest, ShrunkFailuresReplayAsTheyShould) {
  // The lengths are passed to std::string explicitly because the literals contain \x00 bytes,
  // which would otherwise end the string early. `wrap` defaults to false, so only the last case
  // runs wrapped.
  const struct {
    const char* fault;
    std::string ops;
    bool wrap = false;
  } cases[] = {
      {"text set whole by a macro replayed onto the file it replaced",
       std::string("\x01\xeb\x8c\x48\x1e\xee\x44\x52\x36\x0e\x21\xe7\x7e\x63\x15\x07\xfd\x3b\xa9\x19\x2d\x5e\x89\xef", 24)},
      {"an EUC-JP base read back in the save code chosen before the first edit",
       std::string("\x03\x00\x05\x07\x1d\x01\x00\x00\x00\x00\x00\x00\x02\x00\x15\x00\x00\x00\x00\x19\x00\x00\x00\x00", 24)},
      {"a save in ISO-2022-JP (half-width katakana written full-width) taken as the next base",
       std::string("\x04\x00\x00\x00\x00\x00\x00\x06\x00\x1c\x00\x00\x00\x00\x00\x00\x05\x00\x00"
                   "\x15\x00\x00\x00\x00\x19\x00\x00\x00\x00", 29)},
      {"a change from a wrapped line's third row journalled as only part of the line",
       std::string("\x01\xeb\x8c\x48\xfe\x05\xfa\xe6\xdb\x21\x1b\xb3\x4d\x1e\xab\xae\x09\x43\x03\xe5\xc1\x5d"
                   "\x0f\xb3\xe2\x56\x2d\x73\xbf\xa8\xac\x90\x11\x6b\x52\x77\xc7\xf4\x0e\xa4\x1a\xa0\x81\xb0"
                   "\x15\xc4\xc3\xb0\x76\x59\x28\x07\x07\xf6", 54),
       true},
  };
  // Each case must replay without a failure message. The fault text names the case that did not.
  for (const auto& c : cases) EXPECT_EQ(RunModel(c.ops, TOptions{c.wrap}), "") << c.fault;
}

// The name generator gives each instance the suffix Wrapped or Unwrapped instead of a number.
INSTANTIATE_TEST_SUITE_P(Journal, JournalModelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wrapped" : "Unwrapped"; });

// --- Faults pinned --------------------------------------------------------------

class JournalTest : public ::testing::Test {
 protected:
  // mkdtemp creates a new directory with a unique name in place of the Xs. fs::canonical resolves
  // any symbolic link in its path, so paths built from root_ contain no link except the one the
  // folder test makes on purpose.
  JournalTest() {
    char pattern[] = "/tmp/qv_journal_XXXXXX";
    root_ = fs::canonical(::mkdtemp(pattern)).string();
    fs::create_directories(Folder());
  }
  // The error_code overload keeps the destructor from throwing when removal fails.
  ~JournalTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Folder() const { return root_ + "/journals"; }
  std::string File(const std::string& name) const { return root_ + "/" + name; }
  // Binary mode writes bytes such as \r\n unchanged.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Writes `text` to `path` in `code` and reads it into `editor` as the
  // window does when a code is chosen.
  static void Load(TEditor& editor, const std::string& path, const std::string& text, int code) {
    // A separate editor writes the file in `code`, so the editor under test only reads it. An
    // ASSERT failing here returns from this helper only, and the calling test goes on.
    TEditor source;
    source.Lines().SetText(text);
    source.SetTextCode(code);
    ASSERT_TRUE(source.SaveWithCode(path));
    editor.SetTextCode(code);
    editor.LoadWithCode(path);
    ASSERT_EQ(editor.Lines().Text(), text);
  }
  // Flushes the journal and then the writer, in that order, so that what the journal has recorded
  // is on disk before ReplayJournal reads it. "<no replay>" makes a missing result visible in a
  // failed comparison.
  static std::string Replayed(TDocumentJournal& journal, TJournalWriter& writer) {
    journal.Flush();
    writer.Flush();
    const std::optional<TRecoveredDocument> doc = ReplayJournal(journal.Path());
    return doc ? doc->Text() : "<no replay>";
  }

  std::string root_;
};

// Holds the writer's thread inside an append to a pipe until Release, so
// that the test can change the world between a journal's start and its
// base copy.
class TWriterHold {
 public:
  // Opening a FIFO for writing blocks until a reader opens it. Appending to it therefore holds the
  // writer's thread, and with it whatever the writer is given after this append.
  TWriterHold(TJournalWriter& writer, const std::string& fifo) : fifo_(fifo) {
    ::mkfifo(fifo.c_str(), 0600);
    writer.Append(fifo, "x");
  }
  void Release() {
    // Opening the FIFO for reading lets the writer's open go through. Reading to end of file waits
    // until the writer has written "x" and closed its end. If the open fails, nothing is released.
    const int fd = ::open(fifo_.c_str(), O_RDONLY);  // meets the writer's open
    char c = 0;
    while (fd >= 0 && ::read(fd, &c, 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }

 private:
  std::string fifo_;
};

TEST_F(JournalTest, ABaseCopyThatCannotBeMadeFallsBackToASnapshot) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " \x93\xfa\x96\x7b\r\n";
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> meanwhile;  // between the start and the copy
    bool sizeLimit;  // the copy runs into a full disk (a file size limit)
  } cases[] = {
      {"the file is gone", [](const std::string& f) { fs::remove(f); }, false},
      {"the file was rewritten", [](const std::string& f) { std::ofstream(f, std::ios::app) << "more\r\n"; }, false},
      {"the disk is full", [](const std::string&) {}, true},
  };
  // Each case gets its own editor, writer and journal. The journal starts on the first typed edit
  // while the writer is held, so `meanwhile` runs after that start and before the base copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditor editor;
    Load(editor, File("doc.txt"), big, tcSjis);
    TJournalWriter writer;
    TDocumentJournal journal(editor, writer, Folder());
    journal.SetSource(File("doc.txt"), false);
    TWriterHold hold(writer, File("hold"));
    editor.SetRowCol(3, 2);
    editor.TypeText("typed");
    ASSERT_TRUE(journal.Active());
    c.meanwhile(File("doc.txt"));
    // The old limit is restored right after the flush, so only the held base copy runs into 64
    // KiB. SIGXFSZ is ignored so that a write past the limit fails instead of ending the test
    // process.
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    if (c.sizeLimit) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      small.rlim_cur = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    hold.Release();
    writer.Flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    editor.TypeText(" more");
    // Whichever way the base was made, replay must equal the editor's text, including the edit
    // typed after the release. Only the first 100 characters are printed on failure.
    const std::string replayed = Replayed(journal, writer);
    EXPECT_TRUE(replayed == editor.Lines().Text()) << replayed.substr(0, 100);
    journal.Discard();
    writer.Flush();
    // After Discard the folder must hold nothing, neither the journal nor any partial base copy.
    EXPECT_TRUE(fs::is_empty(Folder()));
    // mkfifo fails if the path exists, so the FIFO is removed for the next case.
    fs::remove(File("hold"));
  }
}

TEST_F(JournalTest, TheBaseIsReadWithTheCodeTheTextWasReadWithNotTheSaveCodeChosenLater) {
  TEditor editor;
  Load(editor, File("euc.txt"), "\x93\xfa\x96\x7b\x8c\xea\r\n\x82\xa0\x82\xa2\r\n", tcEuc);
  TJournalWriter writer;
  TDocumentJournal journal(editor, writer, Folder());
  journal.SetSource(File("euc.txt"), false);
  editor.SetTextCode(tcUtf8);  // "文字/改行コード指定保存" with UTF-8, the save then cancelled
  editor.SetRowCol(1, 0);
  editor.TypeText("x");
  EXPECT_EQ(Replayed(journal, writer), editor.Lines().Text());
  const std::optional<TRecoveredDocument> doc = ReplayJournal(journal.Path());
  ASSERT_TRUE(doc);
  // The recovered base records the code the file was loaded with, even though the editor's code
  // was switched to UTF-8 before the edit.
  EXPECT_EQ(doc->Base.TextCode, tcEuc);
  journal.Discard();
}

TEST_F(JournalTest, TextSetWholeByAMacroIsJournalledAsASnapshotNotAsTheFile) {
  TEditor editor;
  Load(editor, File("m.txt"), "from the file\r\n", tcSjis);
  TJournalWriter writer;
  TDocumentJournal journal(editor, writer, Folder());
  journal.SetSource(File("m.txt"), false);
  editor.Lines().SetText("set by a macro\r\n");  // the file's stamp is still the editor's
  editor.SetRowCol(0, 0);
  editor.TypeText(">");
  // The ">" in front of the macro's text shows that replay started from the text the macro set,
  // not from the file on disk.
  EXPECT_EQ(Replayed(journal, writer), ">set by a macro\r\n");
  journal.Discard();
}

TEST_F(JournalTest, AJournalOfARunningProcessIsNotOfferedUntilItEnds) {
  TEditor editor;
  editor.Lines().SetText("text\r\n");
  TJournalWriter writer;
  // Held by unique_ptr so the journal can be destroyed mid-test without Discard.
  auto journal = std::make_unique<TDocumentJournal>(editor, writer, Folder());
  journal->SetSource("\x96\xb3\x91\xe8.txt", false);
  editor.TypeText("typed ");
  journal->Flush();
  writer.Flush();
  // A journal whose TDocumentJournal still exists must not be found.
  EXPECT_TRUE(FindRecoveredDocuments(Folder()).empty()) << "offered while its editor runs";
  journal.reset();  // the process ends without closing the document
  writer.Flush();
  std::vector<TRecoveredDocument> found = FindRecoveredDocuments(Folder());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Text(), "typed text\r\n");
  // While one start offers it, another does not.
  EXPECT_TRUE(FindRecoveredDocuments(Folder()).empty());
  found.clear();
  EXPECT_EQ(FindRecoveredDocuments(Folder()).size(), 1u);
}

TEST_F(JournalTest, AJournalBegunButNeverWrittenIsRemovedAtTheNextStartUnlessItIsLive) {
  TEditor editor;
  editor.Lines().SetText("text\r\n");
  TJournalWriter writer;
  TDocumentJournal live(editor, writer, Folder());
  live.SetSource("\x96\xb3\x91\xe8.txt", false);
  editor.TypeText("x");  // its file is made (and locked) now, written at the next flush
  ASSERT_TRUE(fs::exists(live.Path()));
  // An empty .qvj is removed. A damaged one is kept. A file without the .qvj ending is ignored.
  // The live journal, made but possibly still empty, is kept as well.
  Write(Folder() + "/1-2-3.qvj", "");  // a crash before the first flush
  Write(Folder() + "/4-5-6.qvj", "damaged");
  Write(Folder() + "/other.txt", "");
  EXPECT_TRUE(FindRecoveredDocuments(Folder()).empty());
  EXPECT_FALSE(fs::exists(Folder() + "/1-2-3.qvj"));
  EXPECT_TRUE(fs::exists(Folder() + "/4-5-6.qvj"));
  EXPECT_TRUE(fs::exists(Folder() + "/other.txt"));
  EXPECT_TRUE(fs::exists(live.Path()));
  EXPECT_EQ(Replayed(live, writer), "xtext\r\n");
  live.Discard();
}

TEST_F(JournalTest, TheFallbackFolderIsUsedOnlyWhenOnlyThisUserCanReachIt) {
  const std::string good = File("good");
  ASSERT_EQ(::mkdir(good.c_str(), 0700), 0);
  ::chmod(good.c_str(), 0700);
  const std::string open = File("open");
  ::mkdir(open.c_str(), 0700);
  ::chmod(open.c_str(), 0755);
  fs::create_directory_symlink(good, File("link"));
  std::ofstream(File("plain")) << "";
  struct Case {
    const char* name;
    std::string path;
    bool accepted;
  } cases[] = {
      {"made here", File("new"), true},
      {"found private", good, true},
      {"a symbolic link to a private folder", File("link"), false},
      {"a file", File("plain"), false},
      {"open to others", open, false},
      {"inside a missing folder", File("missing/inner"), false},
  };
  // With this umask, a mode left to mkdir would give the owner nothing. The 0700 checked
  // afterwards on "new" must therefore come from PrivateFolder itself. umask returns the old mask,
  // which is restored after the loop.
  const mode_t umask = ::umask(0777);  // one that would leave the owner nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRecoveryFolder folder = PrivateFolder(c.path, true);
    // A folder is accepted exactly when Path is set and Error is empty. Every refusal names the
    // path it refused.
    EXPECT_EQ(!folder.Path.empty(), c.accepted) << folder.Error;
    EXPECT_EQ(folder.Error.empty(), c.accepted);
    if (!c.accepted) {
      EXPECT_NE(folder.Error.find(c.path), std::string::npos) << folder.Error;
    }
  }
  ::umask(umask);
  struct stat st {};
  ASSERT_EQ(::lstat(File("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // With false, an existing private folder is accepted, but a missing one is an error and is not
  // created.
  EXPECT_TRUE(PrivateFolder(File("new"), false).Error.empty());
  EXPECT_FALSE(PrivateFolder(File("absent"), false).Error.empty());
  // Only root can give a folder another owner, so this check runs only when the tests run as root.
  if (::getuid() == 0) {
    // Someone else's folder, private to them.
    const std::string theirs = File("theirs");
    ::mkdir(theirs.c_str(), 0700);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(PrivateFolder(theirs, true).Error.empty());
  }
}

}  // namespace
}  // namespace qv
