// A jump far down a big file paints at once with provisional colours; the
// rows ahead are lexed in slices on the event loop and repainted when done.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "highlight/cpp_fountain.h"
#include "widgets/editor_widget.h"
#include "widgets/paint_plan.h"

namespace qv {
namespace {

TEST(LexAheadTest, AFarJumpPaintsFirstAndLexesTheRowsAheadAfterwards) {
  TQvBccFountain fountain;
  TEditorWidget w;
  w.resize(640, 400);
  w.Editor().SetFountain(&fountain);
  w.show();
  std::string text = "/* a comment that never ends\r\n";
  const int rows = 5 * TPaintPlanner::kSyncLexRows;
  for (int i = 0; i < rows; ++i) text += "int x = 1;\r\n";
  w.Editor().Lines().SetText(text);
  QApplication::processEvents();
  TEditorScreenStrings& store = w.Editor().List();
  ASSERT_LT(store.LexFrontier(), 1000);
  w.Editor().SetTopRow(rows - 10);
  w.viewport()->repaint();
  // The paint did not lex the whole file first.
  EXPECT_LT(store.LexFrontier(), rows - 10);
  QElapsedTimer clock;
  clock.start();
  while (store.LexFrontier() < rows - 10 && clock.elapsed() < 20000) QApplication::processEvents();
  EXPECT_GE(store.LexFrontier(), rows - 10);
  // The far rows now carry the comment state the first row opened.
  const TRowAttributeData far = store.GetRowAttributeData(rows - 5);
  const TRowAttributeData near = store.GetRowAttributeData(5);
  EXPECT_TRUE(SameLexerState(far, near));
}

}  // namespace
}  // namespace qv
