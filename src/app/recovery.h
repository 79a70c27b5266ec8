// Recovery journals: every modified document keeps a journal of its edits in
// the user's state folder, so that typed text survives a crash, a kill or a
// power cut. A journal holds where the document came from (its file, that
// file's stamp and size, the character code it was read with) with a copy of
// the file's bytes taken when the journal began, or the whole text when
// there is no usable file, and then one record per change in whole logical
// lines. Records are collected in memory as the text changes and written by
// a background thread when asked (the window asks once a second), so typing
// never waits for the disk. A saved or closed document removes its journal.
//
// At the next start the journals left behind are found and replayed: the
// copy is read with the same code and the changes are applied to its lines.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/screen_strings.h"

namespace qv {

class TEditor;

// $XDG_STATE_HOME/QvEditor2/recovery (else ~/.local/state/QvEditor2/recovery),
// created with mode 0700 when `create`.
std::string RecoveryFolder(bool create);

// One logical line: its bytes (code page 932) and whether a line break ends it.
struct TJournalLine {
  std::string Text;
  bool Break = true;
  bool operator==(const TJournalLine&) const = default;
};

// Writes journal bytes on one background thread, in the order asked.
class TJournalWriter {
 public:
  TJournalWriter();
  ~TJournalWriter();  // finishes what was asked
  TJournalWriter(const TJournalWriter&) = delete;
  TJournalWriter& operator=(const TJournalWriter&) = delete;

  void Append(const std::string& path, std::string bytes);
  // Copies a file's bytes (the journal's base); an empty `to` is ignored.
  void Copy(const std::string& from, const std::string& to);
  void Remove(const std::string& path);
  // Returns when everything asked so far is on disk.
  void Flush();

 private:
  struct TJob {
    enum { Append, Copy, Remove } Kind;
    std::string Path;
    std::string Data;  // bytes to append, or the file to copy from
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<TJob> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// Where a journal's document came from.
struct TJournalBase {
  std::string FileName;       // the document's file, or its untitled name
  std::int64_t FileStamp = 0;  // the file's last-write time when the journal began
  std::int64_t FileSize = -1;  // its size then (-1: no file)
  int TextCode = 1;
  int RetCode = 1;
  bool Plain = false;          // read as is, without conversion
};

// The journal of one document: an observer of its editor's text.
class TDocumentJournal : public TTextObserver {
 public:
  // Watches `editor` (detaches on destruction). Nothing is written before
  // the first change.
  TDocumentJournal(TEditor& editor, TJournalWriter& writer, std::string folder);
  ~TDocumentJournal() override;
  TDocumentJournal(const TDocumentJournal&) = delete;
  TDocumentJournal& operator=(const TDocumentJournal&) = delete;

  // The document's file and code now (after a load, save or rename).
  void SetSource(const std::string& fileName, bool plain);
  // Hands the records collected so far to the writer.
  void Flush();
  // The document was saved or closed: the journal goes; the next change
  // starts a new one.
  void Discard();
  // Starts a journal at once with the whole text as its base (a recovered
  // document, whose text is not in any file).
  void StartWithText();
  bool Active() const { return started_; }
  const std::string& Path() const { return path_; }

  // TTextObserver
  void LinesReplacing(int firstRow, int rowCount) override;
  void LinesReplaced(int firstRow, int rowCount) override;
  void TextReset() override;
  bool SplicesWanted() const override { return true; }
  void LineSplicing(int firstRow) override;
  void LineSpliced(int offset, int removed, std::string_view text) override;

 private:
  void Start(bool snapshot);
  int LineOfRow(int row) const;
  std::vector<TJournalLine> LinesOfRows(int firstRow, int rowCount) const;

  TEditor& editor_;
  TJournalWriter& writer_;
  std::string folder_;
  std::string fileName_;
  bool plain_ = false;
  std::string path_;
  bool started_ = false;
  std::string pending_;
  int pendingLine_ = 0;
  int pendingOldLines_ = 0;
};

// A journal found at start, replayed.
struct TRecoveredDocument {
  std::string JournalPath;
  TJournalBase Base;
  std::vector<TJournalLine> Lines;  // the text as it was last journalled
  // The file on disk still is the one the journal began from.
  bool FileUnchanged = false;
  std::string Text() const;  // lines joined with CR LF
};
// Every journal in `folder`, replayed; journals that cannot be read at all
// are left out (and left alone).
std::vector<TRecoveredDocument> FindRecoveredDocuments(const std::string& folder);
// Removes a journal and its base copy.
void RemoveJournal(const std::string& journalPath);

// Replays a journal's bytes onto the base's lines (exposed for tests).
std::optional<TRecoveredDocument> ReplayJournal(const std::string& journalPath);

}  // namespace qv
