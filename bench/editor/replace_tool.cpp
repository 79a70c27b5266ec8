// Replace all and find next on big files through a real editor control, the
// way the find and replace dialogs run them, so that replace_compare.sh can
// measure time and peak memory beside vim and sed.
//   editor_replace_tool replace FILE OUT FIND REPLACEMENT
//       open FILE (TEditor::LoadDetected), replace every FIND by REPLACEMENT
//       from the top, letter case mattering (TEditorSearch::ReplaceAll, as
//       "全置換(&A)" with "ファイルの先頭から開始する(&T)"), save under OUT
//       (SaveWithCode in the detected code and line end)
//   editor_replace_tool undo FILE FIND REPLACEMENT
//       open, replace all, then undo it and redo it, checking that undo gives
//       the text back byte for byte
//   editor_replace_tool find FILE WORD
//       open, then find WORD from the top (TEditorSearch::FindNext) with word
//       wrap off and then wrapped at 80 columns (the ratio of their CPU times
//       is printed: the machine may be shared)
// Each prints the phases' times (and the peak memory after each) on
// standard output.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Wall and CPU seconds of one phase.
struct Phase {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();
  void Print(const char* name, const std::string& more = "") const {
    std::printf("%-8s %7.3f s wall %7.3f s cpu, peak %5.0f MB%s\n", name, Seconds(wall), CpuSeconds() - cpu,
                PeakMb(), more.c_str());
  }
};

void Load(qv::TEditor& editor, const char* file) {
  const Phase p;
  editor.LoadDetected(file);
  p.Print("load", ": " + std::to_string(editor.ListCount()) + " rows");
}

int ReplaceAll(qv::TEditor& editor, const char* find, const char* replacement) {
  qv::TFindState state;
  state.FindString = find;
  state.ReplaceString = replacement;
  state.FindOptions = qv::qvfoMatchCase;
  state.TopOfFile = true;
  qv::TEditorSearch search(editor, state);
  const Phase p;
  const int count = search.ReplaceAll();
  p.Print("replace", ": " + std::to_string(count) + " replaced");
  return count;
}

int Replace(const char* file, const char* out, const char* find, const char* replacement) {
  qv::TEditor editor;
  Load(editor, file);
  ReplaceAll(editor, find, replacement);
  const Phase p;
  if (!editor.SaveWithCode(out)) {
    std::fprintf(stderr, "save refused: characters would be lost\n");
    return 1;
  }
  p.Print("save");
  return 0;
}

int Undo(const char* file, const char* find, const char* replacement) {
  qv::TEditor editor;
  Load(editor, file);
  const std::string before = editor.Lines().Text();
  ReplaceAll(editor, find, replacement);
  const std::string after = editor.Lines().Text();
  {
    const Phase p;
    editor.Undo();
    p.Print("undo");
  }
  const bool restored = editor.Lines().Text() == before;
  {
    const Phase p;
    editor.Redo();
    p.Print("redo");
  }
  const bool redone = editor.Lines().Text() == after;
  std::printf("undo gives the text back: %s; redo gives the replaced text: %s\n", restored ? "yes" : "NO",
              redone ? "yes" : "NO");
  return restored && redone ? 0 : 1;
}

int Find(const char* file, const char* word) {
  qv::TEditor editor;
  Load(editor, file);
  qv::TFindState state;
  state.FindString = word;
  state.FindOptions = qv::qvfoMatchCase;
  qv::TEditorSearch search(editor, state);
  double seconds[2] = {0, 0};
  for (int wrap = 0; wrap < 2; ++wrap) {
    if (wrap) {
      const Phase p;
      editor.List().WrapOption().SetWrapByte(80);
      editor.SetWordWrap(true);
      p.Print("wrap", ": " + std::to_string(editor.ListCount()) + " rows at 80 columns");
    }
    editor.SetRowCol(0, 0);
    const Phase p;
    const bool found = search.FindNext();
    seconds[wrap] = CpuSeconds() - p.cpu;
    p.Print(wrap ? "find-80" : "find", found ? ": found in line " + std::to_string(editor.RowToLines(editor.Row()) + 1)
                                             : ": NOT FOUND");
    if (!found) return 1;
  }
  std::printf("ratio wrapped / unwrapped (cpu): %.2f\n", seconds[1] / std::max(seconds[0], 1e-6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "replace" && argc == 6) return Replace(argv[2], argv[3], argv[4], argv[5]);
    if (cmd == "undo" && argc == 5) return Undo(argv[2], argv[3], argv[4]);
    if (cmd == "find" && argc == 4) return Find(argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: %s replace FILE OUT FIND REPLACEMENT | undo FILE FIND REPLACEMENT | find FILE WORD\n",
               argv[0]);
  return 2;
}
