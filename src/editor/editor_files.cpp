// TEditor: loading and saving files. The textio reader and writer do the
// work; the control adapts its row store to their row interfaces and keeps
// the document's TextCode, RetCode, file time and Modified flag.

#include "editor/editor.h"
#include "textio/codes.h"
#include "textio/text_file.h"

namespace qv {
namespace {

// Shows the busy cursor for its lifetime, also when the operation fails.
class TBusyCursor {
 public:
  explicit TBusyCursor(TEditorWindow& window) : window_(window) {
    window_.SetCursor(TCursorRole::Busy);
  }
  ~TBusyCursor() { window_.SetCursor(TCursorRole::Default); }

 private:
  TEditorWindow& window_;
};

// The row store as the reader's target. The store is cleared only when the
// reader starts handing over rows (after reading and detecting), and the bulk
// load is always finished, also when the reader fails.
class TStoreSink : public RowSink {
 public:
  explicit TStoreSink(TEditorScreenStrings& store) : store_(store) {}
  ~TStoreSink() override { Finish(); }
  void Clear() override {
    if (!loading_) store_.BeginLoad();
    loading_ = true;
  }
  void AppendRow(std::string_view text, RowEnd end) override {
    Clear();
    store_.AppendRow(text, static_cast<TRowAttribute>(end));
  }
  void Finish() {
    if (loading_) store_.EndLoad();
    loading_ = false;
  }

 private:
  TEditorScreenStrings& store_;
  bool loading_ = false;
};

// The row store as the writer's source.
class TStoreSource : public RowSource {
 public:
  explicit TStoreSource(const TEditorScreenStrings& store) : store_(store) {}
  std::size_t RowCount() const override { return store_.RowCount(); }
  std::string_view RowText(std::size_t row) const override {
    return store_.RowText(static_cast<int>(row));
  }
  RowEnd RowAttribute(std::size_t row) const override {
    return static_cast<RowEnd>(store_.RowAttributeAt(static_cast<int>(row)));
  }

 private:
  const TEditorScreenStrings& store_;
};

}  // namespace

void TEditor::LoadFile(const std::string& name, int code) {
  TBusyCursor busy(*window_);
  TStoreSink sink(*store_);
  ReadOptions options;
  options.code = code;
  options.defaultCode = code;
  if (OnAskSjis) options.askSjis = OnAskSjis;
  const ReadResult result = ReadTextFile(sink, name, options);
  sink.Clear();  // an empty file empties the document too
  sink.Finish();
  if (code == ccDetect) textCode_ = result.TextCode();
  retCode_ = result.RetCode();
  fileTime_ = result.mtimeNs;
  lossy_ = result.Lossy();
  unicodeChoices_ = result.unicodeChoices;
  SetModified(false);
  RefreshAll();
}

void TEditor::LoadDetected(const std::string& name) { LoadFile(name, ccDetect); }

void TEditor::LoadWithCode(const std::string& name) {
  LoadFile(name, ConverterFromTextCode(textCode_));
}

bool TEditor::SaveFile(const std::string& name, int code, int lineEnd, bool backup,
                       const std::string& backupFolder) {
  TBusyCursor busy(*window_);
  WriteOptions options;
  options.code = code;
  options.lineEnd = lineEnd;
  options.knownLossy = lossy_;
  options.unicodeChoices = unicodeChoices_;
  if (OnConfirmLossySave) options.confirmLossy = OnConfirmLossySave;
  options.backup = backup;
  options.backupFolder = backupFolder;
  const WriteResult result = WriteTextFile(TStoreSource(*store_), name, options);
  if (!result.written) return false;
  fileTime_ = result.mtimeNs;
  SetModified(false);
  return true;
}

bool TEditor::SaveWithCode(const std::string& name, bool backup, const std::string& backupFolder) {
  return SaveFile(name, ConverterFromTextCode(textCode_), retCode_, backup, backupFolder);
}

void TEditor::LoadPlain(const std::string& name) {
  TBusyCursor busy(*window_);
  const PlainReadResult result = store_->LoadFromFile(name);
  fileTime_ = result.mtimeNs;
  lossy_ = result.Lossy();
  unicodeChoices_ = {};
  SetModified(false);
  RefreshAll();
}

bool TEditor::SavePlain(const std::string& name, bool backup, const std::string& backupFolder) {
  return SaveFile(name, ccSjis, leCrlf, backup, backupFolder);
}

}  // namespace qv
