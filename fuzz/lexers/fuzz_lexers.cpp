// Every lexer in the row store under random edits. The input picks a lexer,
// word wrap, a starting text and a list of edits (ReplaceRows with ranges
// and texts from the input, and rows painted in any order). After the edits:
//   - the rows equal those of the same text loaded afresh (with wrapping);
//   - every row's stored lexer state, where one is stored, equals the state
//     a full lexing from row 0 computes;
//   - the tokens of every row, scanned from that state, cover the row in
//     order, are never empty and end;
//   - undo gives back each earlier text in turn, and redo each later one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/screen_strings.h"
#include "fuzz_check.h"
#include "highlight/cpp_fountain.h"
#include "highlight/delphi_fountain.h"
#include "highlight/editor_fountain.h"
#include "highlight/fountain_parser.h"
#include "highlight/html_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"

namespace {

using qv::fuzz::Check;

constexpr int kMaxEdits = 24;
constexpr std::size_t kMaxPiece = 48;

std::unique_ptr<qv::TFountain> MakeFountain(unsigned which) {
  switch (which % 12) {
    case 0: return std::make_unique<qv::TQvBccFountain>();
    case 1: return std::make_unique<qv::TDelphiFountain>();
    case 2: return std::make_unique<qv::THTMLFountain>();
    case 3: return std::make_unique<qv::TJavaFountain>();
    case 4: return std::make_unique<qv::TQvJScriptFountain>();
    case 5: return std::make_unique<qv::TPerlFountain>();
    case 6: return std::make_unique<qv::TPLSQLFountain>();
    case 7: return std::make_unique<qv::TQvPythonFountain>();
    case 8: return std::make_unique<qv::TRubyFountain>();
    case 9: return std::make_unique<qv::TQvVBScriptFountain>();
    case 10: return std::make_unique<qv::TEditorFountain>();
    default: return nullptr;  // the store's built-in lexer
  }
}

// A view with a small screen (five rows), so that the store's bounded
// re-lexing and its lazily filled rows are both exercised.
class View : public qv::TEditorView {
 public:
  View(qv::TFountain* fountain, bool full) : fountain_(fountain), full_(full) {}
  int CaretRow() const override { return 0; }
  int CaretCol() const override { return 0; }
  bool HasInputFocus() const override { return true; }
  int ScreenHeightPixels() const override { return 50; }
  int RowHeight() const override { return 10; }
  int TopRow() const override { return 0; }
  void RepaintRow(int) override {}
  void RepaintRowMark(int) override {}
  bool ImageBarVisible() const override { return false; }
  void RefreshAll() override {}
  void StoreChanged() override {}
  void CancelSelection() override {}
  void CaretToOrigin() override {}
  void LimitCaretRow(int) override {}
  void CaretToColumnZero() override {}
  qv::TFountain* ActiveFountain() const override { return fountain_; }
  bool IsLoading() const override { return false; }
  bool IsDestroying() const override { return false; }
  bool InitBracketsFull() const override { return full_; }
  int TabSpaceCount() const override { return 4; }

 private:
  qv::TFountain* fountain_;
  bool full_;
};

struct Store {
  View view;
  std::unique_ptr<qv::TEditorScreenStrings> owned = std::make_unique<qv::TEditorScreenStrings>();
  qv::TEditorScreenStrings* store = owned.get();
  Store(qv::TFountain* fountain, bool full, bool wrap) : view(fountain, full) {
    store->AttachView(&view);
    store->WrapOption().SetWrapByte(20);
    if (wrap) store->SetWordWrap(true);
  }
  ~Store() { store->DetachView(&view); }
};

std::unique_ptr<qv::TFountainParser> ParserFor(qv::TFountain* fountain) {
  if (fountain) return fountain->CreateParser();
  return std::make_unique<qv::TFountainlessParser>();
}

bool Skipped(char c) { return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x20); }

void CheckTokens(qv::TFountainParser& p, std::string_view row, const qv::TRowAttributeData& state) {
  p.NewData(row, state);
  std::size_t pos = 0;
  for (std::size_t calls = 0; calls <= row.size() + 1; ++calls) {
    const qv::TTokenKind kind = p.NextToken();
    const auto start = static_cast<std::size_t>(p.TokenPosition());
    Check(start >= pos, "tokens overlap or go back");
    for (; pos < start && pos < row.size(); ++pos) Check(Skipped(row[pos]), "byte not in any token");
    if (kind == qv::ttEnd) {
      for (; pos < row.size(); ++pos) Check(Skipped(row[pos]), "tokens end early");
      return;
    }
    Check(p.TokenLength() > 0, "empty token");
    pos = start + static_cast<std::size_t>(p.TokenLength());
    Check(pos <= row.size(), "token past the row's end");
  }
  Check(false, "no end after more calls than bytes");
}

void CheckAgainstFresh(qv::TEditorScreenStrings& edited, qv::TFountain* fountain, bool wrap) {
  Store fresh(fountain, true, wrap);
  fresh.store->LoadText(edited.AllText());
  Check(fresh.store->RowCount() == edited.RowCount(), "row count against a fresh load");
  std::unique_ptr<qv::TFountainParser> parser = ParserFor(fountain);
  for (int r = 0; r < edited.RowCount(); ++r) {
    Check(edited.RowText(r) == fresh.store->RowText(r), "row text against a fresh load");
    Check(edited.RowAttributeAt(r) == fresh.store->RowAttributeAt(r), "row end against a fresh load");
    const qv::TRowAttributeData full = fresh.store->GetRowAttributeData(r);
    const qv::TRowAttributeData stored = edited.GetRowAttributeData(r);
    if (stored.BracketIndex != -2) Check(stored == full, "stored state equals a full lexing");
    CheckTokens(*parser, edited.RowText(r), full);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::Input in(data, size);
  const unsigned setup = in.Byte();
  const std::unique_ptr<qv::TFountain> fountain = MakeFountain(setup);
  const bool wrap = (setup / 12) % 2 == 1;
  Store doc(fountain.get(), false, wrap);
  doc.store->LoadText(in.Until('\xff'));
  std::vector<std::string> before;  // the text before each recorded edit
  for (int n = 0; n < kMaxEdits && !in.Empty(); ++n) {
    qv::TEditorScreenStrings& s = *doc.store;
    const unsigned op = in.Byte();
    const int rows = s.RowCount();
    const int first = static_cast<int>(in.Byte()) % (rows + 1);
    if (op % 4 == 3) {  // a row painted: its state is filled in on demand
      if (first < rows && s.GetRowAttributeData(first).BracketIndex == -2) s.UpdateBrackets(first, false);
      continue;
    }
    const int count = static_cast<int>(in.Byte()) % (rows - first + 1);
    const std::string text(in.Take(op % kMaxPiece));
    const std::string old = s.AllText();
    const std::size_t steps = s.UndoObj().UndoList().size();
    s.ReplaceRows(first, count, text);
    if (s.UndoObj().UndoList().size() != steps) before.push_back(old);
  }
  CheckAgainstFresh(*doc.store, fountain.get(), wrap);
  std::vector<std::string> after;
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    const std::string now = doc.store->AllText();
    if (!doc.store->Undo()) break;  // the undo list keeps only so many steps
    after.push_back(now);
    Check(doc.store->AllText() == *it, "undo gives back the earlier text");
  }
  for (auto it = after.rbegin(); it != after.rend(); ++it) {
    Check(doc.store->Redo().has_value(), "redo after undo");
    Check(doc.store->AllText() == *it, "redo gives back the later text");
  }
  CheckAgainstFresh(*doc.store, fountain.get(), wrap);
  return 0;
}
