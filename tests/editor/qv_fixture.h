// Shared helpers of the application control's tests: a TQvEditor on the
// window-less fake of the control tests, with short ways to set and read
// text, caret and selection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "control_fixture.h"
#include "editor/qv_editor.h"

namespace qv::test {

class QvEditorTest : public ::testing::Test {
 protected:
  QvEditorTest() : ed(&window) {}

  void SetText(const std::string& text) { ed.Lines().SetText(text); }
  std::string Text() const { return ed.Lines().Text(); }
  std::pair<int, int> Pos() const { return {ed.Row(), ed.Col()}; }
  void Select(int r0, int c0, int r1, int c1) {
    ed.CleanSelection();
    ed.SetRowCol(r0, c0);
    ed.StartSelection();
    ed.SetRowCol(r1, c1);
    ed.ExtendSelection();
  }
  std::size_t UndoSteps() const { return ed.List().UndoObj().UndoList().size(); }

  TFakeWindow window;
  TQvEditor ed;
};

}  // namespace qv::test
