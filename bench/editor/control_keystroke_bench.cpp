// Keystrokes in the middle of big texts: per-keystroke cost must not grow
// with the length of the text. Each iteration types 1,000 characters, 100
// Enters and 100 Backspaces at the middle row of a 2,000,000-row and a
// 20,000-row text; the counters give microseconds per keystroke of each kind.
// Ctrl+End / Ctrl+Home are measured on the 2,000,000-row text.
//
//   build-control/bench/editor/editor_control_bench --benchmark_min_time=1x
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "editor/editor_strings.h"

namespace qv {
namespace {

// A text of `rows` short source-like rows (about 35 bytes each), in blocks
// of eight: a function head at column 0, six indented rows, a closing brace.
std::string MakeText(int rows, bool allIndented) {
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * 38);
  for (int i = 0; i < rows; ++i) {
    const int k = i % 8;
    if (allIndented || (k > 0 && k < 7)) {
      text += "    value_" + std::to_string(i % 1000) + " = compute(x, y); // note\r\n";
    } else {
      text += k == 0 ? "int function_" + std::to_string(i % 1000) + "(int x, int y) {\r\n" : "}\r\n";
    }
  }
  return text;
}

TEditor& EditorWith(int rows, bool allIndented = false) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TEditor>> editors;
  auto& ed = editors[{rows, allIndented}];
  if (!ed) {
    ed = std::make_unique<TEditor>();
    ed->Lines().SetText(MakeText(rows, allIndented));
    // Showing the middle of the text lexes it (painting a row whose lexer
    // state is not known yet does this); the keystrokes are timed after that.
    ed->List().UpdateBrackets(rows / 2, false);
  }
  return *ed;
}

// Thread CPU time: the machine running the benchmark is shared, so wall
// time would mostly measure the neighbours.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
  }
};

double Micros(double us) { return us; }

void BM_Keystrokes(benchmark::State& state) {
  TEditor& ed = EditorWith(static_cast<int>(state.range(0)));
  double typeUs = 0, enterUs = 0, backUs = 0;
  for (auto _ : state) {
    ed.SetRowCol(ed.ListCount() / 2, 10);
    auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) ed.KeyPress(i % 50 == 49 ? "\x82\xA0" : "k");
    auto t1 = Clock::now();
    for (int i = 0; i < 100; ++i) ed.KeyPress("\r");
    auto t2 = Clock::now();
    for (int i = 0; i < 100; ++i) ed.KeyPress("\b");
    auto t3 = Clock::now();
    typeUs += Micros(t1 - t0) / 1000;
    enterUs += Micros(t2 - t1) / 100;
    backUs += Micros(t3 - t2) / 100;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_char"] = typeUs / n;
  state.counters["us_per_enter"] = enterUs / n;
  state.counters["us_per_backspace"] = backUs / n;
}
BENCHMARK(BM_Keystrokes)->Arg(20000)->Arg(2000000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CtrlEndCtrlHome(benchmark::State& state) {
  TEditor& ed = EditorWith(2000000);
  double endUs = 0, homeUs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ed.KeyDown(vkEnd, ssCtrl);
    auto t1 = Clock::now();
    ed.KeyDown(vkHome, ssCtrl);
    auto t2 = Clock::now();
    endUs += Micros(t1 - t0);
    homeUs += Micros(t2 - t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_ctrl_end"] = endUs / n;
  state.counters["us_ctrl_home"] = homeUs / n;
}
BENCHMARK(BM_CtrlEndCtrlHome)->Iterations(100)->Unit(benchmark::kMicrosecond);

// The worst case of Backspace's un-indentation: every row above is indented
// as deep as the caret, so the search for a shallower row walks to the top.
void BM_UnIndentWorstCase(benchmark::State& state) {
  TEditor& ed = EditorWith(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    ed.SetRowCol(ed.ListCount() / 2, 4);
    ed.KeyPress("\b");
    ed.Undo();
  }
}
BENCHMARK(BM_UnIndentWorstCase)->Arg(20000)->Arg(2000000)->Iterations(5)->Unit(benchmark::kMillisecond);


// Undo all (one bulk update) of 10,000 one-character edits spread over a
// 2,000,000-row text, through the control as the Edit menu runs it.
void BM_ControlUndoAll10000(benchmark::State& state) {
  TEditor& ed = EditorWith(2000000);
  ed.SetUndoListMax(32767);
  const int rows = ed.ListCount();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 10000; ++i) {
      ed.SetRowCol((i * 7919) % rows, 4);
      ed.KeyPress("x");
    }
    state.ResumeTiming();
    ed.UndoAll();
    if (ed.CanUndo()) state.SkipWithError("undo left steps");
  }
}
BENCHMARK(BM_ControlUndoAll10000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Typing with wrap on in the middle of a 100,000-byte Japanese paragraph
// wrapped at 80 columns: one character typed, then removed with Backspace.
void BM_TypeInWrappedParagraph(benchmark::State& state) {
  TEditor ed;
  std::string para;
  while (para.size() < 100000) para += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd text, ";
  ed.Lines().SetText("head\r\n" + para + "\r\ntail\r\n");
  ed.SetWrapByte2(80);
  ed.SetWrapOption2(qvwoColumnWrap);
  const int row = ed.LinesToRow(1) + 600;
  for (auto _ : state) {
    ed.SetRowCol(row, 10);
    ed.KeyPress("z");
    ed.KeyPress("\b");
  }
  state.counters["us_per_key"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rows"] = ed.ListCount();
}
BENCHMARK(BM_TypeInWrappedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
