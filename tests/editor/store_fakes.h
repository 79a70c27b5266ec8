// Test doubles for the row store: a view that records what the store asks of
// it, and a fountain with one block-comment bracket.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/screen_strings.h"
#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv::test {

class FakeView : public TEditorView {
 public:
  int caretRow = 0, caretCol = 0;
  bool focus = false;
  int screenHeight = 100, rowHeight = 10, topRow = 0;  // H = 10 rows
  bool imageBar = true, loading = false, destroying = false, fullInit = false;
  int tabSize = 8, windowColumns = 0;
  TFountain* fountain = nullptr;
  TEditorScreenStrings* store = nullptr;

  std::vector<int> repainted, markRepainted;
  std::vector<TLastChange> changes;  // LastChange as seen by each handler call
  int refreshes = 0, selectionCancels = 0, origins = 0, limits = 0, columnZeros = 0;
  int lastMaxRow = -1;

  int CaretRow() const override { return caretRow; }
  int CaretCol() const override { return caretCol; }
  bool HasInputFocus() const override { return focus; }
  int ScreenHeightPixels() const override { return screenHeight; }
  int RowHeight() const override { return rowHeight; }
  int TopRow() const override { return topRow; }
  void RepaintRow(int row) override { repainted.push_back(row); }
  void RepaintRowMark(int row) override { markRepainted.push_back(row); }
  bool ImageBarVisible() const override { return imageBar; }
  void RefreshAll() override { ++refreshes; }
  void StoreChanged() override { changes.push_back(store ? store->LastChange() : TLastChange{}); }
  void CancelSelection() override { ++selectionCancels; }
  void CaretToOrigin() override {
    ++origins;
    caretRow = caretCol = 0;
  }
  void LimitCaretRow(int maxRow) override {
    ++limits;
    lastMaxRow = maxRow;
    if (caretRow > maxRow) caretRow = maxRow;
  }
  void CaretToColumnZero() override {
    ++columnZeros;
    caretCol = 0;
  }
  TFountain* ActiveFountain() const override { return fountain; }
  bool IsLoading() const override { return loading; }
  bool IsDestroying() const override { return destroying; }
  bool InitBracketsFull() const override { return fullInit; }
  int TabSpaceCount() const override { return tabSize; }
  int WindowWrapColumns() const override { return windowColumns; }
};

class CommentParser : public TFountainParser {
 public:
  explicit CommentParser(TFountain* f) : TFountainParser(f) {}
  const TFountainColor* TokenToFountainColor() override { return nullptr; }
};

// Brackets "/*" .. "*/" and '{' .. '}' (so that states differ by index).
class CommentFountain : public TFountain {
 public:
  CommentFountain() {
    Brackets().Add("/*", "*/");
    Brackets().Add("{", "}");
  }
  std::unique_ptr<TFountainParser> CreateParser() override {
    return std::make_unique<CommentParser>(this);
  }
};

// A store with one attached fake view.
struct StoreFixture {
  std::shared_ptr<TEditorScreenStrings> store = std::make_shared<TEditorScreenStrings>();
  FakeView view;
  StoreFixture() {
    view.store = store.get();
    store->AttachView(&view);
  }
  ~StoreFixture() { store->DetachView(&view); }
  // Rows as "text|attr" strings, attr one of c (raCrlf), w, e.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int r = 0; r < store->RowCount(); ++r) {
      static const char kAttr[] = "cwei";
      out.push_back(std::string(store->RowText(r)) + "|" + kAttr[store->RowAttributeAt(r)]);
    }
    return out;
  }
  // True when every line is cut exactly as cutting the whole text afresh
  // would cut it, and the last row is raEof exactly when the text does not
  // end with a line break.
  bool Canonical() const {
    const std::string all = store->AllText();
    std::vector<TSplitRow> expected = store->SplitIntoRows(all);
    if (!expected.empty() && all.back() != '\n') expected.back().Attribute = raEof;
    if (static_cast<int>(expected.size()) != store->RowCount()) return false;
    for (int r = 0; r < store->RowCount(); ++r)
      if (store->RowText(r) != expected[r].Text || store->RowAttributeAt(r) != expected[r].Attribute)
        return false;
    return true;
  }
};

}  // namespace qv::test
