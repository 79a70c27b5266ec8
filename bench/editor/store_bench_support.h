// Shared pieces of the row-store benchmarks: a quiet view and a fountain with
// a block-comment bracket.
#pragma once

#include <memory>
#include <string>

#include "editor/screen_strings.h"
#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv::bench {

// Every repaint and caret hook is a no-op, so the measured edits cost only the store's own work.
class QuietView : public TEditorView {
 public:
  // The fountain is not owned here. The owner must set it before the store asks ActiveFountain.
  TFountain* fountain = nullptr;
  int caretCol = 0;
  int CaretRow() const override { return 0; }
  int CaretCol() const override { return caretCol; }
  bool HasInputFocus() const override { return true; }
  int ScreenHeightPixels() const override { return 800; }
  int RowHeight() const override { return 20; }  // 40 rows on screen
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
  TFountain* ActiveFountain() const override { return fountain; }
  bool IsLoading() const override { return false; }
  bool IsDestroying() const override { return false; }
  bool InitBracketsFull() const override { return false; }
  int TabSpaceCount() const override { return 8; }
};

class BenchParser : public TFountainParser {
 public:
  explicit BenchParser(TFountain* f) : TFountainParser(f) {}
  // Each token maps to no colour, so painting costs no colour lookup.
  const TFountainColor* TokenToFountainColor() override { return nullptr; }
};

class CFountain : public TFountain {
 public:
  CFountain() { Brackets().Add("/*", "*/"); }
  std::unique_ptr<TFountainParser> CreateParser() override {
    return std::make_unique<BenchParser>(this);
  }
};

// A text of n rows of about 35 bytes, like source code and logs.
inline std::string SourceText(int n) {
  std::string t;
  t.reserve(static_cast<std::size_t>(n) * 37);
  for (int i = 0; i < n; ++i) {
    t += "    value_";
    // Taking i modulo 100000 keeps the number to at most five digits, so row length stays bounded
    // however large n is.
    t += std::to_string(i % 100000);
    t += " = compute(x, y) + 42; // ok\r\n";
  }
  return t;
}

}  // namespace qv::bench
