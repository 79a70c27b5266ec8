// Painting speed of the editor widget, offscreen:
//   BM_PaintScreen - one full frame of a 60-row x 200-column screen of
//                    Japanese C source (goal: 4 ms or less per frame);
//   BM_ScrollPage  - one page down in the middle of a 2,000,000-row file,
//                    lexing the newly shown rows and painting them (goal: 8 ms
//                    or less per step);
//   BM_Keystroke   - one character typed (and taken back every other time) in
//                    the middle of a 2,000,000-row file on a shown window:
//                    the change, the repaint of what it touched and the move
//                    of the rest; counters give the area painted per keystroke.
//                    The /1 variant repaints the whole view after every
//                    keystroke instead, for comparison.
//   BM_PaintLongLine - one screen of an 8 MB one-line file, far into the line
//                    (goal: 4 ms or less per frame).
// Run: QT_QPA_PLATFORM=offscreen build-widgets/bench/widgets/widgets_paint_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <chrono>
#include <string>

#include "editor/editor_strings.h"
#include "highlight/cpp_fountain.h"
#include "widgets/editor_widget.h"
#include "widgets/key_map.h"

namespace qv {
namespace {

// A line of Japanese C source about `width` columns wide; n varies the text.
std::string JapaneseCLine(int n, int width) {
  static const char* const kParts[] = {
      "int \x95\xcf\x90\x94", " = ", "\x8a\xd6\x90\x94(", "0x1F, ", "\"\x95\xb6\x8e\x9a\x97\xf1\"",
      "); ", "/* \x83\x52\x83\x81\x83\x93\x83\x67 */ ", "if (", "n > 10", ") ", "return ",
      "// \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x52\x83\x81\x83\x93\x83\x67"};
  std::string line = (n % 4 == 0) ? "\t" : "    ";
  for (int i = n; static_cast<int>(line.size()) < width - 24; ++i) line += kParts[i % 12];
  return line;
}

std::string LargeCText(int rows) {
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * 50);
  for (int i = 0; i < rows; ++i) text += JapaneseCLine(i % 97, 60) + "\r\n";
  return text;
}

void Fit(TEditorWidget& w, int rows, int cols) {
  w.SetScrollBars(ssBoth);
  w.resize(2000, 1400);
  const TViewGeometry& g = w.ViewGeometry();
  const int sb = w.verticalScrollBar()->sizeHint().width();
  w.resize(g.LeftEdge + cols * g.ColWidth + g.ColWidth / 2 + sb + 2 * w.frameWidth(),
           g.TopEdge + rows * g.RowHeight + 5 + sb + 2 * w.frameWidth());
}

void BM_PaintScreen(benchmark::State& state) {
  TQvBccFountain cpp;
  TEditorWidget w;
  w.Editor().SetFountain(&cpp);
  w.PaintSettings().Leftbar.Visible = true;
  w.PaintSettings().Ruler.Visible = true;
  w.PaintSettings().Marks.RetMark.Visible = true;
  w.ApplySettings();
  std::string text;
  for (int i = 0; i < 200; ++i) text += JapaneseCLine(i, 200) + "\r\n";
  w.Editor().Lines().SetText(text);
  Fit(w, 60, 200);
  QImage img(w.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    w.viewport()->render(&img);
    benchmark::DoNotOptimize(img.bits());
  }
  state.counters["rows"] = w.Editor().RowCount();
  state.counters["cols"] = w.Editor().ColCount();
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State& state) {
  TQvBccFountain cpp;
  TEditorWidget w;
  w.Editor().SetFountain(&cpp);
  Fit(w, 60, 120);
  w.Editor().Lines().SetText(LargeCText(2'000'000));
  QImage img(w.viewport()->size(), QImage::Format_RGB32);
  // The first paint in the middle lexes every row above it once; reported
  // as a counter, not timed with the steps.
  const auto start = std::chrono::steady_clock::now();
  w.Editor().SetTopRow(1'000'000);
  w.viewport()->render(&img);
  const std::chrono::duration<double, std::milli> firstJump = std::chrono::steady_clock::now() - start;
  state.counters["first_jump_ms"] = firstJump.count();
  const int page = w.Editor().RowCount();
  for (auto _ : state) {
    w.Editor().SetTopRow(w.Editor().TopRow() + page);
    w.viewport()->render(&img);
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(400);

// One screen of an 8 MB line of minified script, 60 rows x 120 columns:
// /0 unwrapped, scrolled as far right as the view goes (the caret and the
// view reach the first 1,000 columns of a row; the rest is not drawn);
// /1 wrapped at 80 columns, scrolled to the row holding column 4,000,000 of
// the line; /2, for comparison, the same text cut into lines of 80 columns
// (what the screen of /1 costs when no line is long). The first paint there
// (lexing what it needs) is a counter; the timed frames repaint the same
// screen. Goal: 4 ms or less per frame.
void BM_PaintLongLine(benchmark::State& state) {
  TQvBccFountain cpp;
  TEditorWidget w;
  w.Editor().SetFountain(&cpp);
  w.PaintSettings().Marks.RetMark.Visible = true;
  w.PaintSettings().Marks.HideMark.Visible = true;
  w.ApplySettings();
  Fit(w, 60, 120);
  static const char* const kParts[] = {"var a", "=function(b,c){return b+c};", "if(x>10){y=\"s\";}",
                                       "for(i=0;i<n;i++)s+=t[i];", "/*note*/", "o.k=[1,2,3];"};
  std::string line;
  line.reserve(8u << 20);
  for (unsigned i = 0; line.size() < (8u << 20); ++i) line += kParts[(i * 7 + i / 6) % 6];
  const bool cut = state.range(0) == 2;
  if (cut) {
    std::string rows;
    for (std::size_t i = 0; i < line.size(); i += 80) rows += line.substr(i, 80) + "\r\n";
    line.swap(rows);
  }
  w.Editor().Lines().SetText(cut ? line : line + "\r\n");
  const bool wrap = state.range(0) == 1;
  if (wrap) {
    w.Editor().SetWrapByte2(80);
    w.Editor().SetWrapOption2(qvwoColumnWrap);
  }
  w.show();
  QApplication::processEvents();
  QImage img(w.viewport()->size(), QImage::Format_RGB32);
  const auto start = std::chrono::steady_clock::now();
  if (wrap || cut) {
    w.Editor().SetTopRow(4'000'000 / 80);
  } else {
    w.Editor().SetTopCol(1'000'000);  // limited to the furthest column the view goes
  }
  w.viewport()->render(&img);
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  state.counters["first_paint_ms"] = first.count();
  state.counters["top_row"] = w.Editor().TopRow();
  state.counters["top_col"] = w.Editor().TopCol();
  for (auto _ : state) {
    w.viewport()->render(&img);
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_PaintLongLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Adds up the pixels of the paint events the viewport receives.
class PaintArea : public QObject {
 public:
  double Pixels = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) Pixels += double(r.width()) * r.height();
    }
    return false;
  }
};

void BM_Keystroke(benchmark::State& state) {
  TQvBccFountain cpp;
  TEditorWidget w;
  w.Editor().SetFountain(&cpp);
  w.PaintSettings().Leftbar.Visible = true;
  w.ApplySettings();
  Fit(w, 60, 120);
  w.Editor().Lines().SetText(LargeCText(2'000'000));
  w.show();
  w.Editor().SetTopRow(1'000'000 - 30);
  w.Editor().SetRowCol(1'000'000, 20);
  QApplication::processEvents();
  PaintArea area;
  w.viewport()->installEventFilter(&area);
  int strokes = 0;
  for (auto _ : state) {
    if (strokes++ % 2 == 0) w.Editor().KeyPress("x");
    else w.Editor().KeyDown(vkBack, 0);
    if (state.range(0) == 1) w.viewport()->update();
    QApplication::processEvents();
  }
  const double viewport = double(w.viewport()->width()) * w.viewport()->height();
  state.counters["px_per_key"] = area.Pixels / std::max(1, strokes);
  state.counters["share_of_view"] = area.Pixels / std::max(1, strokes) / viewport;
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
