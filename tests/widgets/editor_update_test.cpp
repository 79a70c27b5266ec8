// What TEditorWidget paints again after edits, scrolls, selection changes and
// caret moves: the painted regions are recorded on the viewport, and what the
// window shows (its backing store, after moved pixels and partial repaints)
// is compared with a fresh full render of the same state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <functional>

#include "editor/editor_strings.h"
#include "highlight/cpp_fountain.h"
#include "widgets/editor_widget.h"
#include "widgets/key_map.h"

namespace qv {
namespace {

// Collects the regions of the paint events the viewport receives.
class PaintRecorder : public QObject {
 public:
  QRegion Painted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

std::string Describe(const QRegion& region) {
  std::string out;
  for (const QRect& r : region) {
    out += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height()) + "; ";
  }
  return out;
}

std::string Rows(int count, const std::string& row) {
  std::string text;
  for (int i = 0; i < count; ++i) text += row + std::to_string(i) + "\r\n";
  return text;
}

class UpdateTest : public ::testing::Test {
 public:
  UpdateTest() {
    QApplication::setCursorFlashTime(0);
    w.resize(480, 320);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.setFocus();
    w.viewport()->installEventFilter(&recorder);
  }
  ~UpdateTest() override { w.Editor().SetFountain(nullptr); }

  TEditor& Ed() { return w.Editor(); }
  const TViewGeometry& G() const { return w.ViewGeometry(); }
  void Apply(const std::function<void(TEditorPaintSettings&)>& change) {
    change(w.PaintSettings());
    w.ApplySettings();
  }

  // Paints what is pending; returns the region painted.
  QRegion Flush() {
    recorder.Painted = QRegion();
    QApplication::processEvents();
    QApplication::processEvents();
    return recorder.Painted;
  }
  // The band of screen rows first..last (view rows counted from TopRow) over
  // the whole width.
  QRect Band(int first, int last) const {
    const int top = G().TopEdge + (first - w.Editor().TopRow()) * G().RowHeight;
    return QRect(0, top, w.viewport()->width(), (last - first + 1) * G().RowHeight);
  }
  // What the window shows in the viewport now, after everything pending.
  QImage Shown() {
    Flush();
    const QPoint at = w.viewport()->mapTo(&w, QPoint(0, 0));
    const QPixmap all = w.screen()->grabWindow(w.winId());
    const qreal dpr = w.devicePixelRatioF();
    const QRect area(at * dpr, w.viewport()->size() * dpr);
    return all.toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  }
  // Drawn at the screen's pixel density, like the window.
  QImage Fresh() {
    const qreal dpr = w.devicePixelRatioF();
    QImage img(w.viewport()->size() * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    w.viewport()->render(&img);
    return img;
  }
  void ExpectShownIsFresh(const char* step) {
    const QImage shown = Shown();
    const QImage fresh = Fresh();
    ASSERT_EQ(shown.size(), fresh.size()) << step;
    int wrong = 0;
    QRect where;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != fresh.pixel(x, y)) {
          ++wrong;
          where |= QRect(x, y, 1, 1);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << step << ": differs in " << where.x() << "," << where.y() << " "
                        << where.width() << "x" << where.height();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&w, key, mods);
  }

  TEditorWidget w;
  PaintRecorder recorder;
};

// A typed character replaces its row and the line after it in the row store
// (which takes the following line in with every change), so those two rows
// are painted, and nothing else.
TEST_F(UpdateTest, TypingOneCharacterRepaintsOnlyTheReplacedRows) {
  Ed().Lines().SetText(Rows(30, "row "));
  Ed().SetRowCol(3, 2);
  Flush();
  QTest::keyClicks(&w, "x");
  const QRegion painted = Flush();
  EXPECT_TRUE(painted.contains(Band(3, 3)));
  EXPECT_TRUE(Band(3, 4).contains(painted.boundingRect())) << Describe(painted);
  ExpectShownIsFresh("typed");
}

TEST_F(UpdateTest, NewLineMovesTheRowsBelowAndPaintsTheStrip) {
  Ed().Lines().SetText(Rows(30, "row "));
  Ed().SetRowCol(3, 2);
  Flush();
  const int lastShown = Ed().RowCount() - 1;
  Key(Qt::Key_Return);
  const QRegion painted = Flush();
  // The split row, the new one and the line taken in after them are painted;
  // the rows below were moved, not painted.
  EXPECT_TRUE(painted.contains(Band(3, 5)));
  EXPECT_FALSE(painted.intersects(Band(7, lastShown))) << Describe(painted);
  ExpectShownIsFresh("line broken");
  Key(Qt::Key_Backspace);
  const QRegion joined = Flush();
  // Joined: the rows below move up and only the strip they uncover is new.
  EXPECT_TRUE(joined.contains(Band(3, 4)));
  EXPECT_FALSE(joined.intersects(Band(6, lastShown - 1))) << Describe(joined);
  EXPECT_TRUE(joined.contains(Band(lastShown, lastShown)));
  ExpectShownIsFresh("lines joined");
}

TEST_F(UpdateTest, ChangeOfMoreRowsThanTheViewShowsRepaintsEverything) {
  Ed().Lines().SetText(Rows(5, "row "));
  Ed().SetRowCol(1, 0);
  Flush();
  Ed().SetSelText(Rows(40, "new "));
  const QRegion painted = Flush();
  const QRect below(0, G().TopEdge, w.viewport()->width(), w.viewport()->height() - G().TopEdge);
  EXPECT_TRUE(painted.contains(below));
  ExpectShownIsFresh("pasted");
}

TEST_F(UpdateTest, ScrollingPaintsOnlyTheUncoveredStrip) {
  Ed().Lines().SetText(Rows(100, "row with some text "));
  Flush();
  Ed().SetTopRow(3);
  const QRect strip = Flush().boundingRect();
  const int height = w.viewport()->height();
  EXPECT_GE(strip.top(), height - 3 * G().RowHeight - 1);
  ExpectShownIsFresh("three rows down");
  Ed().SetTopCol(4);
  const QRect right = Flush().boundingRect();
  EXPECT_GE(right.left(), w.viewport()->width() - 4 * G().ColWidth - 1);
  ExpectShownIsFresh("four columns right");
  Ed().SetTopRow(1);
  Ed().SetTopCol(0);
  ExpectShownIsFresh("back up and left");
  Ed().SetTopRow(90);  // farther than a page: all of it
  ExpectShownIsFresh("far down");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

struct Step {
  const char* name;
  std::function<void(UpdateTest&)> run;
};

// After every step of edits, scrolls, selections and marks, what the window
// shows equals a fresh full render: every moved pixel landed where it
// belongs and every stale one was painted over.
TEST_F(UpdateTest, ShownImageStaysRightThroughEditsAndScrolls) {
  TQvBccFountain cpp;
  Ed().SetFountain(&cpp);
  Apply([](TEditorPaintSettings& s) {
    s.Leftbar.Visible = true;
    s.Ruler.Visible = true;
    s.Marks.Underline.Visible = true;
    s.Marks.RetMark.Visible = true;
    s.Marks.EofMark.Visible = true;
  });
  std::string text;
  for (int i = 0; i < 60; ++i) text += "int v" + std::to_string(i) + " = " + std::to_string(i) + "; // \x93\xfa\r\n";
  Ed().Lines().SetText(text);
  Ed().SetRowCol(5, 3);
  ExpectShownIsFresh("start");
  const Step steps[] = {
      {"type", [](UpdateTest& t) { QTest::keyClicks(&t.w, "ab"); }},
      {"enter", [](UpdateTest& t) { t.Key(Qt::Key_Return); }},
      {"backspace", [](UpdateTest& t) { t.Key(Qt::Key_Backspace); }},
      {"open a comment", [](UpdateTest& t) {
         t.Ed().SetRowCol(2, 0);
         QTest::keyClicks(&t.w, "/*");
       }},
      {"undo the comment", [](UpdateTest& t) { t.Ed().Undo(); }},
      {"mark a row", [](UpdateTest& t) { t.Ed().PutRowMark(7, 3); t.Ed().PutRowMark(8, 10); }},
      {"ctrl down", [](UpdateTest& t) { t.Key(Qt::Key_Down, Qt::ControlModifier); }},
      {"top row 4", [](UpdateTest& t) { t.Ed().SetTopRow(4); }},
      {"page down", [](UpdateTest& t) { t.Key(Qt::Key_PageDown); }},
      {"right", [](UpdateTest& t) { t.Key(Qt::Key_Right); t.Key(Qt::Key_Right); }},
      {"top col 3", [](UpdateTest& t) { t.Ed().SetTopCol(3); }},
      {"select three rows", [](UpdateTest& t) {
         for (int i = 0; i < 3; ++i) t.Key(Qt::Key_Down, Qt::ShiftModifier);
       }},
      {"select one row less", [](UpdateTest& t) { t.Key(Qt::Key_Up, Qt::ShiftModifier); }},
      {"delete the selection", [](UpdateTest& t) { t.Key(Qt::Key_Delete); }},
      {"undo the deletion", [](UpdateTest& t) { t.Ed().Undo(); }},
      {"top col 0", [](UpdateTest& t) { t.Ed().SetTopCol(0); }},
      {"box selection", [](UpdateTest& t) {
         t.Ed().SetSelMode(1);
         t.Key(Qt::Key_Down, Qt::ShiftModifier);
         t.Key(Qt::Key_Right, Qt::ShiftModifier);
       }},
      {"cancel it", [](UpdateTest& t) { t.Key(Qt::Key_Left); }},
      {"end of text", [](UpdateTest& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }},
      {"enter at the end", [](UpdateTest& t) { t.Key(Qt::Key_Return); t.Key(Qt::Key_Return); }},
      {"backspace at the end", [](UpdateTest& t) { t.Key(Qt::Key_Backspace); }},
      {"line numbers", [](UpdateTest& t) {
         t.Apply([](TEditorPaintSettings& s) { s.Leftbar.ShowNumberMode = nmLine; });
         t.Ed().SetRowCol(t.Ed().TopRow() + 2, 0);
       }},
      {"enter with line numbers", [](UpdateTest& t) { t.Key(Qt::Key_Return); }},
      {"undo with line numbers", [](UpdateTest& t) { t.Ed().Undo(); }},
      {"only the last rows show", [](UpdateTest& t) { t.Ed().SetTopRow(t.Ed().ListCount() - 1); }},
      {"rows deleted under the view", [](UpdateTest& t) {
         // The first shown row no longer exists: the view is put back on
         // the last row without a scroll being reported.
         t.Ed().List().ReplaceRows(t.Ed().ListCount() - 4, 4, "");
       }},
      {"to the top", [](UpdateTest& t) { t.Key(Qt::Key_Home, Qt::ControlModifier); }},
  };
  for (const Step& step : steps) {
    step.run(*this);
    ExpectShownIsFresh(step.name);
  }
}

// The number column grows by a digit when the text reaches 10,000 rows: the
// text moves right by one column and everything right of the image bar is
// painted again.
TEST_F(UpdateTest, TenThousandthRowWidensTheLeftBar) {
  Apply([](TEditorPaintSettings& s) { s.Leftbar.Visible = true; });
  std::string text;
  for (int i = 0; i < 9998; ++i) text += "a\r\n";
  Ed().Lines().SetText(text + "a");  // 9,999 rows, the last without a line break
  Ed().SetRowCol(0, 0);
  Flush();
  const TViewGeometry before = G();
  EXPECT_EQ(before.LeftbarDigits, 4);
  Key(Qt::Key_Return);
  const QRegion painted = Flush();
  EXPECT_EQ(G().LeftbarDigits, 5);
  EXPECT_EQ(G().LeftEdge, before.LeftEdge + G().ColWidth);
  const int right = G().ImagebarWidth;
  EXPECT_TRUE(painted.contains(QRect(right, 0, w.viewport()->width() - right, w.viewport()->height())));
  ExpectShownIsFresh("widened");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(G().LeftbarDigits, 4);
  ExpectShownIsFresh("narrowed");
}

// Moving the caret along a row changes the ruler's inverted cell: only the
// old and the new cell are painted there.
TEST_F(UpdateTest, RulerMarkerRepaintsTheOldAndNewCellOnly) {
  Apply([](TEditorPaintSettings& s) { s.Ruler.Visible = true; });
  Ed().Lines().SetText(Rows(5, "some text "));
  Ed().SetRowCol(1, 2);
  Flush();
  Key(Qt::Key_Right);
  const QRegion ruler = Flush() & QRect(0, 0, w.viewport()->width(), G().RulerHeight);
  const int cw = G().ColWidth, left = G().LeftEdge;
  EXPECT_EQ(ruler, QRegion(QRect(left + 2 * cw, 0, 2 * cw, G().RulerHeight))) << Describe(ruler);
  ExpectShownIsFresh("marker moved");
  // The caret's cell is inverted (black), its neighbour keeps the ruler's
  // silver above the short ticks.
  const QImage img = Fresh();
  EXPECT_EQ(QColor(img.pixel(left + 3 * cw + cw / 2, 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(img.pixel(left + 2 * cw + cw / 2, 2)), QColor(0xC0, 0xC0, 0xC0));
  Key(Qt::Key_Down);  // same column: the ruler stays
  EXPECT_FALSE(Flush().intersects(QRect(0, 0, w.viewport()->width(), G().RulerHeight)));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A marked row shows the mark's digit image in the image bar, its red
// corners left out; an image list of the editor's own is used first when it
// holds an image with the mark's index.
TEST_F(UpdateTest, MarkedRowShowsTheDigitImage) {
  Ed().Lines().SetText(Rows(10, "row "));
  Ed().PutRowMark(2, 3);
  const int x0 = w.PaintSettings().Imagebar.LeftMargin;
  const int y0 = G().TopEdge + 2 * G().RowHeight + 2;
  const QImage shown = Fresh();
  const QImage& digit = BuiltinDigitImage(3);
  ASSERT_EQ(digit.size(), QSize(8, 11));
  int same = 0;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 8; ++x) {
      const QRgb want = qAlpha(digit.pixel(x, y)) == 0 ? qRgb(255, 255, 255) : digit.pixel(x, y);
      same += (shown.pixel(x0 + x, y0 + y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
    }
  }
  EXPECT_EQ(same, 8 * 11);
  EXPECT_EQ(QColor(shown.pixel(x0, y0)), QColor(Qt::white));  // a transparent corner
  // The glyph's pixels differ from the box: the digit is really drawn.
  EXPECT_NE(digit.pixel(1, 2), digit.pixel(2, 2));

  TImageList own;
  own.SetTransparentColor(Qt::red);
  QImage green(8, 11, QImage::Format_RGB32);
  green.fill(Qt::green);
  green.setPixel(0, 0, qRgb(255, 0, 0));
  for (int i = 0; i < 4; ++i) own.Add(green);
  w.SetImageDigits(&own);
  Ed().PutRowMark(4, 5);  // index 5: not in the list, the built-in image
  const QImage mixed = Fresh();
  EXPECT_EQ(QColor(mixed.pixel(x0 + 3, y0 + 3)), QColor(Qt::green));
  EXPECT_EQ(QColor(mixed.pixel(x0, y0)), QColor(Qt::white));
  const int y5 = G().TopEdge + 4 * G().RowHeight + 2;
  EXPECT_EQ(mixed.pixel(x0 + 3, y5 + 3) & 0xFFFFFF, BuiltinDigitImage(5).pixel(3, 3) & 0xFFFFFF);
  w.SetImageDigits(nullptr);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Extending a box selection by a row paints that row only.
TEST_F(UpdateTest, BoxSelectionExtendedByARowPaintsThatRow) {
  Ed().Lines().SetText(Rows(20, "0123456789 "));
  Ed().SetSelMode(1);
  Ed().SetRowCol(2, 1);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Flush();
  Key(Qt::Key_Down, Qt::ShiftModifier);
  const QRegion painted = Flush();
  EXPECT_TRUE(painted.contains(Band(4, 4)));
  // Apart from the caret's old place (a bar two pixels wide).
  for (const QRect& r : painted) {
    if (r.width() > 2) {
      EXPECT_TRUE(Band(4, 4).contains(r)) << Describe(painted);
    }
  }
  ExpectShownIsFresh("box extended");
}

// The scroll bars shown take their room from the text area: whole rows and
// columns are counted in what remains. No frame leaves the whole widget.
TEST_F(UpdateTest, ScrollBarsAndFrameTakeRoomFromTheTextArea) {
  const int bar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
  struct Case {
    TScrollStyle bars;
    TBorderStyle border;
    bool horizontal, vertical;
  } cases[] = {
      {ssNone, bsSingle, false, false},
      {ssHorizontal, bsSingle, true, false},
      {ssVertical, bsNone, false, true},
      {ssBoth, bsNone, true, true},
  };
  for (const Case& c : cases) {
    w.SetScrollBars(c.bars);
    w.SetBorderStyle(c.border);
    QApplication::processEvents();
    const int frame = c.border == bsSingle ? w.frameWidth() : 0;
    EXPECT_EQ(c.border == bsSingle, w.frameWidth() > 0) << c.bars;
    EXPECT_EQ(w.horizontalScrollBar()->isVisible(), c.horizontal) << c.bars;
    EXPECT_EQ(w.verticalScrollBar()->isVisible(), c.vertical) << c.bars;
    const int height = w.height() - 2 * frame - (c.horizontal ? bar : 0);
    const int width = w.width() - 2 * frame - (c.vertical ? bar : 0);
    EXPECT_EQ(w.viewport()->height(), height) << c.bars;
    EXPECT_EQ(w.viewport()->width(), width) << c.bars;
    EXPECT_EQ(G().RowCount, (height - G().TopEdge - 5) / G().RowHeight) << c.bars;
    EXPECT_EQ(G().ColCount, (width - G().LeftEdge - G().ColWidth / 2) / G().ColWidth) << c.bars;
  }
}

}  // namespace
}  // namespace qv
