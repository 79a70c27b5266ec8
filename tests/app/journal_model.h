// A recovery journal checked against the simplest model of what it must
// give back: the editor's text as it was when the journal's records were
// last handed to the disk. An operation list (bytes) drives an editor with
// a journal attached: typing, Enter, Backspace, Delete, pastes with and
// without line breaks, selection deletes, undo, redo, saves, a save code
// chosen and not used, the text set whole (as a macro does), flushes, and
// "crashes": the journal file is replayed as it is on disk (the run goes
// on), and also cut inside its last flushed group of records, as a power
// cut would leave it. Shared by the model test and the fuzz target.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/recovery.h"
#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "textio/codes.h"

namespace qv::journal_model {

// Layout of an operation list: kSetupBytes that choose the document, then
// operations of kOpBytes each (a kind and its arguments).
inline constexpr std::size_t kSetupBytes = 4;
inline constexpr std::size_t kOpBytes = 5;

struct TOptions {
  // Column wrap at 20 columns; without it the first byte decides (wrapped
  // when byte / 9 is odd).
  bool Wrap = false;
};

class TModel {
 public:
  explicit TModel(TOptions options) : options_(options) {
    // In memory where there is such a file system: every flush syncs.
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/qv_journal_model_XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    root_ = made != nullptr ? made : "";
    std::filesystem::create_directories(root_ + "/journals");
  }
  ~TModel() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TModel(const TModel&) = delete;
  TModel& operator=(const TModel&) = delete;

  // Runs the whole list; empty when every check held, else what failed
  // (with the operation's index).
  std::string Run(std::string_view bytes) {
    if (root_.empty()) return "no temporary folder";
    TReader in(bytes);
    TEditor editor;
    if (std::string failed = Setup(editor, in); !failed.empty()) return failed;
    readCode_ = editor.TextCode();
    TJournalWriter writer;
    std::string failed;
    {
      TDocumentJournal journal(editor, writer, root_ + "/journals");
      journal.SetSource(fileName_, plain_);
      for (int op = 0; failed.empty() && !in.Empty(); ++op) {
        failed = Step(editor, journal, writer, in);
        if (!failed.empty()) failed = "operation " + std::to_string(op) + ": " + failed;
      }
      journal.Discard();
    }
    return failed;
  }

 private:
  class TReader {
   public:
    explicit TReader(std::string_view bytes) : rest_(bytes) {}
    bool Empty() const { return rest_.empty(); }
    unsigned Byte() {
      if (rest_.empty()) return 0;
      const auto b = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      return b;
    }

   private:
    std::string_view rest_;
  };

  // A flush that reached the disk: the journal, its size and the text.
  struct TFlushed {
    std::string Path;
    std::uintmax_t Size = 0;
    std::string Text;
  };

  static std::string Piece(unsigned b) {
    static const char* const pieces[] = {"a",  "word ", "\x88\x9f", "\t", "  x", "\x82\xa0\x82\xa0", "\xb1",
                                         "\x81\x40", "z9", "\x83\x41\x83\x43"};
    return pieces[b % 10];
  }
  static std::string Excerpt(const std::string& text) {
    return text.size() <= 160 ? text : text.substr(0, 160) + "... (" + std::to_string(text.size()) + " bytes)";
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The document: untitled, a Shift_JIS file read as is, or a file written
  // and read back in one of the seven codes and three line ends; wrapped or
  // not.
  std::string Setup(TEditor& editor, TReader& in) {
    static const int codes[] = {tcSjis, tcEuc, tcJis, tcUnicodeLe, tcUnicodeBe, tcUtf8, tcUtf8N};
    const unsigned first = in.Byte();
    const unsigned kind = first % 9;
    const bool wrap = options_.Wrap || (first / 9) % 2 == 1;
    const int retCode = 1 + static_cast<int>(in.Byte() % 3);
    const unsigned lines = in.Byte() % 40;
    unsigned seed = in.Byte();
    std::string text;
    for (unsigned i = 0; i < lines; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += Piece(seed >> 16) + Piece(seed >> 20);
      if (i + 1 < lines || (seed & 1) != 0) text += "\r\n";
    }
    if (wrap) {
      editor.SetWrapByte2(20);
      editor.SetWrapOption2(qvwoColumnWrap);
    }
    if (kind == 0) {
      fileName_ = "\x96\xb3\x91\xe8.txt";  // 無題.txt
      editor.Lines().SetText(text);
      return {};
    }
    fileName_ = root_ + "/doc.txt";
    TEditor source;
    source.Lines().SetText(text);
    plain_ = kind == 1;
    try {
      if (plain_) {
        source.SavePlain(fileName_);
        editor.LoadPlain(fileName_);
      } else {
        source.SetTextCode(codes[kind - 2]);
        source.SetRetCode(retCode);
        source.SaveWithCode(fileName_);
        editor.SetTextCode(codes[kind - 2]);
        editor.LoadWithCode(fileName_);
      }
    } catch (const std::exception& e) {
      return std::string("setup: ") + e.what();
    }
    return {};
  }

  void Caret(TEditor& editor, unsigned row, unsigned col) {
    editor.CleanSelection();
    editor.SetRowCol(static_cast<int>(row % static_cast<unsigned>(editor.ListCount() + 1)),
                     static_cast<int>(col % 24));
  }

  std::string Step(TEditor& editor, TDocumentJournal& journal, TJournalWriter& writer, TReader& in) {
    const unsigned kind = in.Byte() % 32;  // edits mostly, then flushes and crashes
    const unsigned a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
    if (kind < 21) Caret(editor, a, b);
    switch (kind) {
      case 0: case 1: case 2: case 3: editor.TypeText(Piece(c)); break;
      case 4: case 5: editor.Enter(); break;
      case 6: case 7: editor.BackSpace(); break;
      case 8: case 9: editor.DeleteKey(); break;
      case 10: case 11: editor.InsertText(Piece(c) + Piece(d)); break;
      case 12: case 13: editor.InsertText(Piece(c) + "\r\n" + Piece(d) + (d & 1 ? "\r\n" : "")); break;
      case 14: case 15:
        editor.StartSelection();
        editor.SetRowCol(static_cast<int>(c % static_cast<unsigned>(editor.ListCount() + 1)),
                         static_cast<int>(d % 24));
        editor.ExtendSelection();
        editor.DeleteSelection();
        break;
      case 16: case 17: case 18: editor.Undo(); break;
      case 19: case 20: editor.Redo(); break;
      case 21: case 22: case 23: case 24: return Flush(journal, writer, editor);
      case 25: case 26: case 27: return Crash(journal, writer, a, b);
      case 28: return Save(editor, journal);
      case 29: editor.SetTextCode(a % 2 == 0 ? tcEuc : tcUtf8); break;  // chosen, the save cancelled
      case 30: editor.Lines().SetText(Piece(a) + "\r\n" + Piece(b)); break;  // a macro sets the text
      default: Caret(editor, a, b); editor.TypeText(Piece(c) + Piece(d)); break;
    }
    return {};
  }

  std::string Flush(TDocumentJournal& journal, TJournalWriter& writer, const TEditor& editor) {
    journal.Flush();
    writer.Flush();
    if (!journal.Active()) {
      flushed_.reset();
      return {};
    }
    std::error_code ec;
    const TFlushed now{journal.Path(), std::filesystem::file_size(journal.Path(), ec), editor.Lines().Text()};
    if (ec) return "a flushed journal is not on disk";
    if (flushed_ && flushed_->Path == now.Path && flushed_->Size < now.Size) {
      before_ = flushed_;
    } else if (!flushed_ || flushed_->Path != now.Path) {
      before_.reset();
    }
    flushed_ = now;
    return {};
  }

  // What a crash now would leave: the journal as it is on disk replays to
  // the text of the last flush; cut inside the first record after the flush
  // before, it replays to that flush's text.
  std::string Crash(TDocumentJournal& journal, TJournalWriter& writer, unsigned a, unsigned b) {
    writer.Flush();
    if (!flushed_ || flushed_->Path != journal.Path()) {
      // Nothing flushed since this journal began: nothing to replay.
      if (journal.Active() && ReplayJournal(journal.Path())) return "a journal never flushed replays";
      if (flushed_ && std::filesystem::exists(flushed_->Path)) return "a discarded journal is still on disk";
      return {};
    }
    if (std::string failed = Compare(flushed_->Path, flushed_->Text); !failed.empty()) return failed;
    if (!before_) return {};
    const std::string bytes = Read(flushed_->Path);
    if (bytes.size() < before_->Size + 9) return "a flushed group without a whole record";
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
      length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[before_->Size + 1 + i])) << (8 * i);
    }
    const std::size_t record = 9 + std::size_t{length};
    const std::string cut = root_ + "/cut.qvj";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, before_->Size + 1 + (a * 256 + b) % (record - 1));
    std::error_code ec;
    std::filesystem::remove(cut + ".base", ec);
    if (std::filesystem::exists(flushed_->Path + ".base")) {
      std::filesystem::copy_file(flushed_->Path + ".base", cut + ".base", ec);
    }
    return Compare(cut, before_->Text);
  }

  std::string Compare(const std::string& path, const std::string& want) {
    const std::optional<TRecoveredDocument> doc = ReplayJournal(path);
    if (!doc) return "the journal does not replay";
    if (doc->Text() != want) return "replayed \"" + Excerpt(doc->Text()) + "\", expected \"" + Excerpt(want) + "\"";
    if (doc->Base.FileSize >= 0 && !doc->Base.Plain && doc->Base.TextCode != readCode_) {
      return "the base copy is read with code " + std::to_string(doc->Base.TextCode) + ", it was written in " +
             std::to_string(readCode_);
    }
    return {};
  }

  // As the window saves: as is for a Shift_JIS CR LF document read as is,
  // else converted; the journal goes and the file is its next base.
  std::string Save(TEditor& editor, TDocumentJournal& journal) {
    const std::string name = fileName_.find('/') == std::string::npos ? root_ + "/doc.txt" : fileName_;  // "save as"
    const bool plain = plain_ && editor.TextCode() == tcSjis && editor.RetCode() == leCrlf;
    try {
      if (!(plain ? editor.SavePlain(name) : editor.SaveWithCode(name))) return {};  // refused
    } catch (const std::exception& e) {
      return std::string("save: ") + e.what();
    }
    fileName_ = name;
    plain_ = plain;
    readCode_ = editor.TextCode();
    journal.Discard();
    journal.Saved(fileName_, plain_);
    return {};
  }

  TOptions options_;
  std::string root_;
  std::string fileName_;
  bool plain_ = false;
  int readCode_ = 0;
  std::optional<TFlushed> flushed_;
  std::optional<TFlushed> before_;
};

}  // namespace qv::journal_model
