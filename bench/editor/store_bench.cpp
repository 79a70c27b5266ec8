// Row-store edit costs at 20,000 and 2,000,000 rows: they should not depend
// on the size of the text.
#include <benchmark/benchmark.h>

#include "store_bench_support.h"

namespace qv::bench {
namespace {

// Owns a store with its view and fountain. The store keeps a pointer to the view, so the
// destructor detaches it before the members are destroyed.
struct Doc {
  CFountain fountain;
  QuietView view;
  std::shared_ptr<TEditorScreenStrings> store = std::make_shared<TEditorScreenStrings>();
  explicit Doc(int rows, bool wrap = false) {
    // The view hands this fountain to the store through ActiveFountain, so the fountain must be
    // set before the store can ask for it.
    view.fountain = &fountain;
    store->AttachView(&view);
    store->SetWordWrap(wrap);
    store->LoadText(SourceText(rows));
    // The middle has been painted before it is edited: its states are known.
    store->UpdateBrackets(store->RowCount() / 2, false);
  }
  ~Doc() { store->DetachView(&view); }
  // Returns an owned copy of row r's text. Callers append "\r\n" themselves before passing it back
  // to ReplaceRows.
  std::string Row(int r) const { return std::string(store->RowText(r)); }
};

void BM_ReplaceOneCharInTheMiddle(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  const int mid = doc.store->RowCount() / 2;
  const std::string a = doc.Row(mid) + "\r\n";
  std::string b = a;
  // SourceText rows start with four spaces, so index 4 is the 'v' of "value_", which becomes 'X'.
  b[4] = 'X';
  bool flip = false;
  for (auto _ : state) {
    // The first iteration writes b and the next restores a, so the text returns to its loaded form
    // every two iterations.
    doc.store->ReplaceRows(mid, 1, flip ? a : b);
    flip = !flip;
  }
}
BENCHMARK(BM_ReplaceOneCharInTheMiddle)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

void BM_InsertLineInTheMiddle(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  const int mid = doc.store->RowCount() / 2;
  for (auto _ : state) {
    // Zero rows replaced makes this a pure insertion before row mid. The paused removal keeps the
    // row count constant, so only the insertion is timed.
    doc.store->ReplaceRows(mid, 0, "inserted line of text\r\n");
    state.PauseTiming();
    doc.store->ReplaceRows(mid, 1, "");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertLineInTheMiddle)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

void BM_DeleteLineInTheMiddle(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  const int mid = doc.store->RowCount() / 2;
  for (auto _ : state) {
    state.PauseTiming();
    // This mirrors the insert benchmark: the paused insertion gives the timed removal of one row a
    // row to remove.
    doc.store->ReplaceRows(mid, 0, "inserted line of text\r\n");
    state.ResumeTiming();
    doc.store->ReplaceRows(mid, 1, "");
  }
}
BENCHMARK(BM_DeleteLineInTheMiddle)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

// Typing "/*" at the top re-lexes two screens, then removing it again.
void BM_OpenAndCloseCommentAtTop(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  const std::string plain = doc.Row(0) + "\r\n";
  const std::string opened = "/*" + plain;
  for (auto _ : state) {
    doc.store->ReplaceRows(0, 1, opened);
    doc.store->ReplaceRows(0, 1, plain);
  }
  // Each iteration makes two replacements, so items per second counts edits.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OpenAndCloseCommentAtTop)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

// The first paint of the last screen of a freshly loaded text (Ctrl+End):
// the rows up to it are lexed once, from the last known state.
void BM_FirstPaintAtTheEnd(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // Resetting the stored states while paused makes each timed UpdateBrackets start as on freshly
    // loaded text.
    doc.store->InitBrackets();
    state.ResumeTiming();
    doc.store->UpdateBrackets(doc.store->RowCount() - 1, false);
  }
}
BENCHMARK(BM_FirstPaintAtTheEnd)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMillisecond);

void BM_UndoRedoOneChar(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  const int mid = doc.store->RowCount() / 2;
  std::string b = doc.Row(mid) + "\r\n";
  b[4] = 'X';
  // The edit is made once before the loop, so each iteration undoes and redoes that single step
  // and leaves the 'X' in place.
  doc.store->ReplaceRows(mid, 1, b);
  for (auto _ : state) {
    doc.store->Undo();
    doc.store->Redo();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedoOneChar)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMicrosecond);

void BM_UndoAll10000Edits(benchmark::State& state) {
  Doc doc(static_cast<int>(state.range(0)));
  // The undo limit is raised so that all 10,000 edits of an iteration are kept as undo steps.
  doc.store->UndoObj().SetMax(32767);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 10000; ++i) {
      // This spreads the edits over the text. For example, with 20,000 rows, i = 3 gives 23757 %
      // 20000 = row 3757.
      const int row = (i * 7919) % doc.store->RowCount();
      doc.store->ReplaceRows(row, 1, doc.Row(row) + "x\r\n");
    }
    state.ResumeTiming();
    // The undo loop is bracketed as one bulk update, as an undo-all would be.
    doc.store->BeginUpdate();
    while (doc.store->CanUndo()) doc.store->Undo();
    doc.store->EndUpdate();
  }
}
BENCHMARK(BM_UndoAll10000Edits)->Arg(20000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the middle of a wrapped paragraph of 100,000 bytes.
void BM_TypeInLongWrappedParagraph(benchmark::State& state) {
  Doc doc(10);
  std::string para;
  while (para.size() < 100000) para += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd text, ";
  // Wrap is set before the paragraph is inserted, so the paragraph arrives already cut into
  // 80-column rows.
  doc.store->WrapOption().SetWrapByte(80);
  doc.store->SetWordWrap(true);
  doc.store->ReplaceRows(5, 0, para + "\r\n");
  const int row = doc.store->LineFirstRow(5) + 600;
  const std::string a = doc.Row(row);
  const std::string b = "z" + a;
  bool flip = false;
  for (auto _ : state) {
    doc.store->ReplaceRows(row, 1, flip ? a : b);
    flip = !flip;
  }
  // This reports how many rows the wrapped text occupies after the typing.
  state.counters["rows"] = doc.store->RowCount();
}
BENCHMARK(BM_TypeInLongWrappedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
