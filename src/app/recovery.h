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
// A journal is locked (flock) by the process that writes it for as long as
// it is live, so that another instance running at the same time leaves it
// alone; the lock goes with the process, so a crash frees it.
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

// Where journals go, or why there is no such place (then Path is empty and
// nothing is journalled).
struct TRecoveryFolder {
  std::string Path;
  std::string Error;  // for the user (UTF-8)
};
// $XDG_STATE_HOME/QvEditor2/recovery (else ~/.local/state/QvEditor2/recovery),
// created with mode 0700 when `create`. Without a state or home folder the
// journals go to /tmp/QvEditor2-<uid>/recovery, a folder others can reach
// the name of: it is used only when it passes PrivateFolder's checks.
TRecoveryFolder RecoveryFolder(bool create);
// A folder only this user can reach: created with mode 0700 when missing
// (when `create`), else accepted only when it is a real folder (not a
// symbolic link), owned by this user, with mode 0700. Error says why not.
TRecoveryFolder PrivateFolder(const std::string& path, bool create);

// The lock of a live journal: an open descriptor of the journal file
// holding an exclusive flock until it is destroyed.
class TJournalLock;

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
  // Copies a file of `size` bytes to the journal's base copy
  // (`journalPath` + ".base"). When the copy cannot be made whole (the file
  // is gone or has changed, the disk is full) the journal and its partial
  // copy are removed, its later records are dropped and BaseFailed says so
  // until the journal is removed.
  void CopyBase(const std::string& from, const std::string& journalPath, std::int64_t size);
  bool BaseFailed(const std::string& journalPath);
  // Removes a file; `lock` (when given) is released only after that, so
  // that no other process takes the journal for an abandoned one meanwhile.
  void Remove(const std::string& path, std::shared_ptr<TJournalLock> lock = nullptr);
  // Returns when everything asked so far is on disk.
  void Flush();

 private:
  struct TJob {
    enum { Append, CopyBase, Remove } Kind;
    std::string Path;
    std::string Data;  // bytes to append, or the file to copy from
    std::int64_t Size = 0;
    std::shared_ptr<TJournalLock> Lock;
  };
  void Run();
  void Do(const TJob& job);
  void Copy(const TJob& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<TJob> jobs_;
  std::vector<std::string> failedBases_;  // journals whose base copy failed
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

  // The document's file after a load, save or rename, and how its text was
  // read: as is (`plain`) or converted from the editor's TextCode, which is
  // taken now, so that a code chosen later for saving does not change how
  // the base copy is read back.
  void SetSource(const std::string& fileName, bool plain);
  // The text was written to `fileName` (as is when `plain`). Only bytes
  // written as is read back as the same text for certain (a conversion may
  // turn a half-width katakana into a full-width one, or a character into
  // "?"), so after a converted save the next journal begins with a
  // snapshot of the text instead of a copy of the file.
  void Saved(const std::string& fileName, bool plain);
  // Hands the records collected so far to the writer. A journal whose base
  // copy could not be made starts again from a snapshot of the text.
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
  TJournalBase BaseNow(bool snapshot) const;
  int LineOfRow(int row) const;
  std::vector<TJournalLine> LinesOfRows(int firstRow, int rowCount) const;

  TEditor& editor_;
  TJournalWriter& writer_;
  std::string folder_;
  std::string fileName_;
  bool plain_ = false;
  // The text is what fileName_ held when it was read or last written, with
  // these codes. Not so after a load or save the journal was not told of (a
  // macro's): the next journal then begins with a snapshot.
  bool sourceKnown_ = false;
  bool sourceExact_ = false;  // the file reads back as the text
  std::int64_t sourceTime_ = 0;  // the editor's FileTime then
  int readTextCode_ = 1;
  int readRetCode_ = 1;
  std::string path_;
  std::shared_ptr<TJournalLock> lock_;
  bool started_ = false;
  bool hasBaseCopy_ = false;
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
  // Held while the document is offered, so that no other instance offers
  // it at the same time.
  std::shared_ptr<TJournalLock> Lock;
  std::string Text() const;  // lines joined with CR LF
};
// Every journal in `folder` that no running process holds, replayed;
// journals that cannot be read at all are left out (and left alone), empty
// ones (begun, never written) removed.
std::vector<TRecoveredDocument> FindRecoveredDocuments(const std::string& folder);
// Removes a journal and its base copy.
void RemoveJournal(const std::string& journalPath);

// Replays a journal's bytes onto the base's lines (exposed for tests).
std::optional<TRecoveredDocument> ReplayJournal(const std::string& journalPath);

}  // namespace qv
