// TEditorWidget on the offscreen platform: what it paints at cell positions
// (keyword colour, selection colour, double-byte cells, the caret-row
// underline), and that keys, the input method and the clipboard reach the
// text as code-page-932 bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include "editor/editor_strings.h"
#include "highlight/cpp_fountain.h"
#include "widgets/editor_font.h"
#include "widgets/editor_widget.h"
#include "widgets/key_map.h"

namespace qv {
namespace {

const std::string kNihongo = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    w.resize(640, 400);
    w.show();
    w.OnUnconvertible = [this](int n) { unconvertible += n; };
  }
  void SetText(const std::string& text) { w.Editor().Lines().SetText(text); }
  QImage Render() {
    QImage img(w.viewport()->size(), QImage::Format_RGB32);
    w.viewport()->render(&img);
    return img;
  }
  QRect Cell(int row, int col, int cols = 1) const {
    const TViewGeometry& g = w.ViewGeometry();
    return QRect(g.LeftEdge + col * g.ColWidth, g.TopEdge + row * g.RowHeight,
                 cols * g.ColWidth, g.FontHeight);
  }
  // Pixels of the rectangle that satisfy the test.
  template <class Pred>
  static int Count(const QImage& img, const QRect& r, Pred pred) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += pred(QColor(img.pixel(x, y))) ? 1 : 0;
    return n;
  }
  static bool Ink(const QColor& c) { return c != QColor(Qt::white); }
  static bool Blue(const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }

  TEditorWidget w;
  int unconvertible = 0;
};

TEST(LinkUrl, WebAddressesWithoutASchemeAreHttp) {
  const std::pair<const char*, const char*> cases[] = {
      {"www.example.org/a", "http://www.example.org/a"},
      {"WWW.Example.org", "http://www.example.org"},  // host names are case-blind
      {"https://example.org/x?y=1", "https://example.org/x?y=1"},
      {"mailto:a@example.org", "mailto:a@example.org"},
  };
  for (const auto& [link, url] : cases) EXPECT_EQ(LinkUrl(link).toString().toStdString(), url) << link;
}

TEST_F(WidgetTest, AnInputMethodReconvertsTheSelection) {
  // "かんじをかく" with "かんじ" selected from the end backwards (the caret
  // at the start): the input method reads the selection, then commits "漢字"
  // over it.
  SetText("\x82\xa9\x82\xf1\x82\xb6\x82\xf0\x82\xa9\x82\xad");
  w.Editor().SetSelStart(0);
  w.Editor().SetSelLength(6);
  EXPECT_EQ(w.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("かんじ"));
  const int cursor = w.inputMethodQuery(Qt::ImCursorPosition).toInt();
  const int anchor = w.inputMethodQuery(Qt::ImAnchorPosition).toInt();
  EXPECT_EQ(std::abs(anchor - cursor), 3);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("漢字"), std::min(anchor, cursor) - cursor, 3);
  QApplication::sendEvent(&w, &commit);
  EXPECT_EQ(w.Editor().Lines().Get(0), "\x8a\xbf\x8e\x9a\x82\xf0\x82\xa9\x82\xad");
}

TEST_F(WidgetTest, KeywordCellsTakeTheKeywordColour) {
  TQvBccFountain cpp;
  w.Editor().SetFountain(&cpp);
  SetText("int x;\r\n");
  const QImage img = Render();
  EXPECT_GT(Count(img, Cell(0, 0, 3), Blue), 0);  // Reserve is blue by default
  EXPECT_GT(Count(img, Cell(0, 4), Ink), 0);
  EXPECT_EQ(Count(img, Cell(0, 4), Blue), 0);
  w.Editor().SetFountain(nullptr);
}

TEST_F(WidgetTest, OverlaysShowTabMarksSearchHitsAndGuideLines) {
  TQvEditor& ed = w.QvEditor();
  SetText("\tabc xabc\r\n\r\n\r\n");
  ed.ExMarks().SetTabMark({0x0000FF, true});                  // red
  ed.FindString = "abc";
  ed.ExMarks().SetFindMark({0x00FF00, clNone, 0});            // green background
  ed.ExMarks().SetFindVisible(true);
  ed.VerticalLine().SetPosition("30");
  ed.VerticalLine().SetColor(0xFF0000);                       // blue
  const QImage img = Render();
  const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  const auto green = [](const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
  EXPECT_GT(Count(img, Cell(0, 0), red), 0);                  // ">" over the tab
  EXPECT_GT(Count(img, Cell(0, 8, 3), green), 20);            // "abc" after the tab
  EXPECT_EQ(Count(img, Cell(0, 11), green), 0);               // the blank between
  EXPECT_GT(Count(img, Cell(0, 13, 3), green), 20);           // "abc" in "xabc"
  const TViewGeometry& g = w.ViewGeometry();
  const QRect guide(g.LeftEdge + 30 * g.ColWidth, g.TopEdge + 2 * g.RowHeight, 1, g.RowHeight);
  EXPECT_EQ(Count(img, guide, Blue), g.RowHeight);
  ed.ExMarks().SetFindVisible(false);
  EXPECT_EQ(Count(Render(), Cell(0, 8, 3), green), 0);
}

TEST_F(WidgetTest, SelectedCellsTakeTheSelectionColour) {
  SetText("abcdef\r\n");
  w.Editor().SetSelStart(1);
  w.Editor().SetSelLength(3);
  const QImage img = Render();
  const QRect sel = Cell(0, 1, 3), after = Cell(0, 5);
  EXPECT_EQ(QColor(img.pixel(sel.left() + 1, sel.top() + 1)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(img.pixel(after.right() - 1, after.top() + 1)), QColor(Qt::white));
  // The text inside is drawn in the selection's text colour (white on navy).
  EXPECT_GT(Count(img, sel, [](const QColor& c) { return c.red() > 200 && c.green() > 200; }), 0);
  // Overlays are told each segment: unselected, selected, unselected.
  std::vector<std::pair<int, bool>> segments;
  w.OnDrawLine = [&](QPainter&, const TEditorWidget::TDrawLine& line) {
    segments.emplace_back((line.Rect.left() - line.X) / w.ViewGeometry().ColWidth, line.Selected);
  };
  Render();
  w.OnDrawLine = nullptr;
  const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, true}, {4, false}};
  EXPECT_EQ(segments, expected);
}

TEST_F(WidgetTest, DoubleByteCharacterSpansTwoCells) {
  SetText("\x93\xfa" "a\r\n");  // 日 then a
  const QImage img = Render();
  EXPECT_GT(Count(img, Cell(0, 0), Ink), 0);
  EXPECT_GT(Count(img, Cell(0, 1), Ink), 0);
  EXPECT_GT(Count(img, Cell(0, 2), Ink), 0);  // the a
  EXPECT_EQ(Count(img, Cell(0, 3, 3), Ink), 0);
  // On a screen of twice the pixel density the grid scales with it.
  QImage hidpi(w.viewport()->size() * 2, QImage::Format_RGB32);
  hidpi.setDevicePixelRatio(2);
  w.viewport()->render(&hidpi);
  auto scaled = [&](int col) {
    const QRect c = Cell(0, col);
    return QRect(c.topLeft() * 2, c.size() * 2);
  };
  EXPECT_GT(Count(hidpi, scaled(0), Ink), 0);
  EXPECT_GT(Count(hidpi, scaled(1), Ink), 0);
  EXPECT_GT(Count(hidpi, scaled(2), Ink), 0);
  EXPECT_EQ(Count(hidpi, scaled(3), Ink), 0);
}

TEST_F(WidgetTest, ProportionalFontStillDrawsOnTheGrid) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(11);
  w.SetEditorFont(font);
  SetText("iiiiiiiiiiW\r\n");
  const QImage img = Render();
  // The W is in its own column, right of ten narrow letters.
  EXPECT_GT(Count(img, Cell(0, 10), Ink), 0);
  EXPECT_EQ(Count(img, Cell(0, 12, 4), Ink), 0);
}

TEST_F(WidgetTest, CaretRowIsUnderlined) {
  w.PaintSettings().Marks.Underline.Visible = true;
  w.PaintSettings().Marks.Underline.Color = 0x0000FF;  // red
  w.ApplySettings();
  SetText("a\r\nb\r\nc\r\n");
  w.Editor().SetRowCol(1, 0);
  const QImage img = Render();
  const TViewGeometry& g = w.ViewGeometry();
  auto red = [&](int row) {
    const int y = g.TopEdge + row * g.RowHeight + g.FontHeight;
    return QColor(img.pixel(g.LeftEdge + 30, y)) == QColor(255, 0, 0);
  };
  EXPECT_TRUE(red(1));
  EXPECT_FALSE(red(0));
  EXPECT_FALSE(red(2));
}

TEST_F(WidgetTest, KeysReachTheText) {
  w.setFocus();
  QTest::keyClicks(&w, "ab");
  QTest::keyClick(&w, Qt::Key_Return);
  QTest::keyClicks(&w, "cd");
  QTest::keyClick(&w, Qt::Key_Left);
  QTest::keyClick(&w, Qt::Key_Backspace);
  EXPECT_EQ(w.Editor().Lines().Text(), "ab\r\nd");
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.Editor().Lines().Text(), "ab\r\ncd");
  // Tab is typed, not used to leave the widget; Ctrl with a letter types nothing.
  QTest::keyClick(&w, Qt::Key_Home);
  QTest::keyClick(&w, Qt::Key_Tab);
  QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(w.Editor().Lines().Text(), "ab\r\n\tcd");
}

TEST_F(WidgetTest, InputMethodCommitsCodePage932AndShowsThePreedit) {
  QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
  QApplication::sendEvent(&w, &preedit);
  EXPECT_EQ(w.PreeditText(), QStringLiteral("にほんご"));
  EXPECT_EQ(w.Editor().ListCount(), 0);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本語"));
  QApplication::sendEvent(&w, &commit);
  EXPECT_EQ(w.Editor().ListString(0), kNihongo);
  EXPECT_TRUE(w.PreeditText().isEmpty());
  EXPECT_EQ(unconvertible, 0);
  // The input method places its window at the caret.
  const QRect caret = w.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_EQ(caret.left(), w.viewport()->pos().x() + Cell(0, 6).left());
}

TEST_F(WidgetTest, CharactersOutsideCodePage932AreReported) {
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("a한b"));
  QApplication::sendEvent(&w, &commit);
  EXPECT_EQ(unconvertible, 1);
  EXPECT_EQ(w.Editor().ListString(0), "a?b");
}

TEST_F(WidgetTest, ClipboardCarriesBoxFormatAndUnicodeText) {
  SetText("\x93\xfa" "x\r\nyz\r\n");
  w.Editor().SelectAll();
  w.Editor().CopyToClipboard();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("日x\r\nyz\r\n"));
  EXPECT_FALSE(mime->hasFormat(QString::fromLatin1(kBoxClipboardFormat)));
  w.Editor().SetSelMode(1);
  w.Editor().SetRowCol(0, 0);
  w.Editor().StartSelection();
  w.Editor().SetRowCol(1, 1);
  w.Editor().ExtendSelection();
  w.Editor().CopyToClipboard();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(
      QString::fromLatin1(kBoxClipboardFormat)));
  EXPECT_TRUE(w.GetClipboard().Box);
  // Text from another program: converted, unconvertible characters counted.
  QApplication::clipboard()->setText(QStringLiteral("é日"));
  const TClipboardText clip = w.GetClipboard();
  EXPECT_FALSE(clip.Box);
  EXPECT_EQ(clip.Unconvertible, 1);
  EXPECT_EQ(clip.Text, "?\x93\xfa");
}

// Wheel units add up: parts of a notch (120 units) from a fine-grained wheel
// or a touchpad scroll as soon as they are worth a row, and as far in sum as
// whole notches would; a turn the other way drops the part left over.
TEST(WheelTest, PartsOfANotchAddUpToRows) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "row\r\n";
  struct Case {
    int rowsPerNotch;  // 0: a page per notch
    int startTop;
    std::vector<int> units;  // angle deltas, negative scrolling down
    int top;                 // -1: one page below startTop
  } cases[] = {
      {3, 0, {-120}, 3},
      {3, 0, {-39}, 0},
      {3, 0, {-40}, 1},                      // a third of a notch is one of three rows
      {3, 0, {-20, -20, -20, -20, -20, -20}, 3},
      {10, 0, {-12}, 1},
      {10, 0, std::vector<int>(25, -12), 25},
      {3, 10, {-30, 50}, 9},                 // the 30 down are dropped by the turn
      {3, 10, {80}, 8},
      {0, 0, {-60, -60}, -1},                // two half notches: one page
  };
  for (const Case& c : cases) {
    TEditorWidget w;
    w.resize(400, 300);
    w.show();
    w.Editor().Lines().SetText(text);
    w.WheelScrollsPage = c.rowsPerNotch == 0;
    w.WheelScrollRows = c.rowsPerNotch;
    w.Editor().SetTopRow(c.startTop);
    for (int units : c.units) {
      QWheelEvent e(QPointF(50, 50), w.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, units),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w.viewport(), &e);
    }
    const int want = c.top >= 0 ? c.top : c.startTop + w.Editor().RowCount();
    EXPECT_EQ(w.Editor().TopRow(), want) << c.rowsPerNotch << " rows per notch, " << c.units.size()
                                         << " events from " << c.units.front();
  }
}

TEST(KeyMapTest, QtKeysBecomeVirtualKeys) {
  struct Case {
    int qt;
    int vk;
  } cases[] = {{Qt::Key_Left, vkLeft},     {Qt::Key_PageUp, vkPrior}, {Qt::Key_Delete, vkDelete},
               {Qt::Key_Return, vkReturn}, {Qt::Key_Enter, vkReturn}, {Qt::Key_A, 0x41},
               {Qt::Key_5, 0x35},          {Qt::Key_F3, 0x72},        {Qt::Key_Eacute, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.qt), c.vk) << c.qt;
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
}

TEST(FontTest, DefaultFontIsAFixedPitchJapaneseFont) {
  const QFont font = DefaultEditorFont();
  EXPECT_TRUE(font.family() == QStringLiteral("IPAGothic") ||
              font.family() == QStringLiteral("Noto Sans Mono CJK JP"))
      << font.family().toStdString();
  const TFontCell cell = FontCellOf(font);
  EXPECT_GT(cell.AveCharWidth, 3);
  EXPECT_GT(cell.Height, cell.AveCharWidth);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // A private runtime folder, as the platform plugins expect one.
  const QByteArray runtime = QDir::tempPath().toUtf8() + "/qv-widgets-test-runtime";
  QDir().mkpath(QString::fromUtf8(runtime));
  QFile::setPermissions(QString::fromUtf8(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
