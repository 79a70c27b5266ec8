// Shared helpers of the editor control's tests: a control on a window-less
// fake with known metrics, and short ways to set and read text and caret.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/editor_strings.h"

namespace qv::test {

// "\x82\xA0" is one double-byte character (two columns).
inline const std::string kDb = "\x82\xA0";
inline const std::string kDb2 = "\x88\x9F";

class TFakeWindow : public TNullEditorWindow {
 public:
  // 10 x 20 pixel cells, a text area starting 40 pixels right and 20 below
  // the client origin, 20 visible rows and 60 columns.
  int RowHeight() const override { return 20; }
  int ColWidth() const override { return 10; }
  int ClientWidth() const override { return 640; }
  int ClientHeight() const override { return 420; }
  int TextLeft() const override { return 40; }
  int TextTop() const override { return 20; }
  // Client point of the middle of a cell's left half.
  static int X(int col) { return 40 + col * 10 + 2; }
  static int Y(int row) { return 20 + row * 20 + 5; }
};

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : ed(&window) {}

  void SetText(const std::string& text) { ed.Lines().SetText(text); }
  std::string Text() const { return ed.Lines().Text(); }
  void Caret(int row, int col) { ed.SetRowCol(row, col); }
  std::pair<int, int> Pos() const { return {ed.Row(), ed.Col()}; }
  void Press(int key, TShiftState shift = 0) { ed.KeyDown(key, shift); }
  void Type(const std::string& chars) { ed.KeyPress(chars); }
  // Selects from (r0, c0) to (r1, c1) as Shift+click would.
  void Select(int r0, int c0, int r1, int c1) {
    ed.CleanSelection();
    ed.SetRowCol(r0, c0);
    ed.StartSelection();
    ed.SetRowCol(r1, c1);
    ed.ExtendSelection();
  }

  TFakeWindow window;
  TEditor ed;
};

}  // namespace qv::test
