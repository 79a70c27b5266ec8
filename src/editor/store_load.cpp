// Bulk loading of the row store: whole texts and files.
#include <algorithm>

#include "editor/row_blocks.h"
#include "editor/screen_strings.h"
#include "textio/scope_guard.h"

namespace qv {

// Replacing the whole text keeps the modified state as it was: the undo
// lists are emptied, so a save point elsewhere in them can no longer be
// reached, and one at the present place stays (a load from a file marks its
// own save point when it is done).
void TEditorScreenStrings::BeginLoad() {
  BeginUpdate();
  Clear();
}

void TEditorScreenStrings::AppendRow(std::string_view text, TRowAttribute attribute) {
  TheStringList::AppendRow(text, attribute);
}

void TEditorScreenStrings::EndLoad() {
  if (textObserver_) textObserver_->TextReset();
  Rows().ShrinkToFit();
  if (wordWrap_) WrapAll();
  InitBrackets();
  undo_.Clear();
  lastChange_ = {};
  EndUpdate();
  const std::vector<TEditorView*> views = views_;
  for (TEditorView* v : views) v->RefreshAll();
}

namespace {

// Cuts a stream of bytes into rows: CR, LF and CR LF end a row (a CR at the
// end of one piece followed by LF at the start of the next counts once), the
// byte 0x1A ends the text when eofByte is set, a NUL byte when nulEnds is set.
// Used for whole texts; files go through the plain reader of textio.
class RowCutter {
 public:
  RowCutter(TEditorScreenStrings& store, bool eofByte, bool nulEnds)
      : store_(store), eofByte_(eofByte), nulEnds_(nulEnds) {}

  // Returns false once the text has ended.
  bool Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (afterCr_ && c == '\n') {
        afterCr_ = false;
        continue;
      }
      afterCr_ = false;
      if ((eofByte_ && c == '\x1a') || (nulEnds_ && c == '\0')) {
        ended_ = true;
        return false;
      }
      if (c == '\r' || c == '\n') {
        store_.AppendRow(part_, raCrlf);
        part_.clear();
        afterCr_ = c == '\r';
        continue;
      }
      const std::size_t run = RunLength(bytes, i);
      const std::size_t after = i + run;
      if (part_.empty() && after < bytes.size() && (bytes[after] == '\r' || bytes[after] == '\n')) {
        // The whole line is in this piece: no copy through part_.
        store_.AppendRow(bytes.substr(i, run), raCrlf);
        afterCr_ = bytes[after] == '\r';
        i = after;
        continue;
      }
      part_.append(bytes.substr(i, run));
      i += run - 1;
    }
    return true;
  }
  // A final part without line break becomes the last row, raEof.
  void Finish() {
    if (!part_.empty()) store_.AppendRow(part_, raEof);
    part_.clear();
  }

 private:
  std::size_t RunLength(std::string_view bytes, std::size_t i) const {
    std::size_t j = i;
    while (j < bytes.size()) {
      const char c = bytes[j];
      if (c == '\r' || c == '\n' || (eofByte_ && c == '\x1a') || (nulEnds_ && c == '\0')) break;
      ++j;
    }
    return j - i;
  }

  TEditorScreenStrings& store_;
  bool eofByte_;
  bool nulEnds_;
  bool afterCr_ = false;
  bool ended_ = false;
  std::string part_;
};

// The store as the plain reader's target: the load begins only when the
// reader starts handing over rows, so a file that cannot be opened, or is too
// large, leaves the text as it was.
class TLoadSink : public RowSink {
 public:
  explicit TLoadSink(TEditorScreenStrings& store) : store_(store) {}
  ~TLoadSink() override { Finish(); }
  void Clear() override {
    if (!loading_) store_.BeginLoad();
    loading_ = true;
  }
  void AppendRow(std::string_view text, RowEnd end) override {
    store_.AppendRow(text, static_cast<TRowAttribute>(end));
  }
  void Finish() {
    if (loading_) store_.EndLoad();
    loading_ = false;
  }
  void Abandon() {
    if (loading_) store_.TheStringList::Clear();
    Finish();
  }

 private:
  TEditorScreenStrings& store_;
  bool loading_ = false;
};

}  // namespace

void TEditorScreenStrings::LoadText(std::string_view text) {
  BeginLoad();
  RowCutter cutter(*this, false, false);
  std::string shown;
  if (text.find('\0') != std::string_view::npos) {
    shown.assign(text);
    std::replace(shown.begin(), shown.end(), '\0', kNulStandIn);
    text = shown;
  }
  cutter.Feed(text);
  cutter.Finish();
  EndLoad();
}

PlainReadResult TEditorScreenStrings::LoadFromFile(const std::string& path) {
  TLoadSink sink(*this);
  // A read that fails half-way leaves an empty text, never half of one.
  ScopeExit emptyOnFailure([&] { sink.Abandon(); });
  const PlainReadResult result = ReadPlainFile(sink, path);
  emptyOnFailure.Dismiss();
  sink.Finish();
  return result;
}

}  // namespace qv
