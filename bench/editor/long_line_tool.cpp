// Typing into one very long line through the editor control, for
// long_line_compare.sh. The file is opened the way a document is
// (TEditor::LoadDetected); then KEYS characters are typed, one keystroke
// each, at byte offsets spread evenly over the line (the caret is placed
// with SelStart, which is not timed), and every step is undone with the
// Edit menu's undo-all. It prints:
//   load      seconds and heap in use after loading
//   type      microseconds per keystroke (mean and slowest) and heap bytes
//             kept per keystroke (heap in use after typing less before)
//   undo-all  seconds, and whether the text is byte for byte the loaded one
// The heap figure is glibc's count of bytes in use (mallinfo2), so freed
// blocks do not count. As in the main window, where a recovery journal
// hears of every change, an observer that takes changes inside a line as
// spliced bytes is attached while typing and undoing.
//   editor_long_line_tool gen FILE MB       one line of minified-script-like text
//   editor_long_line_tool type FILE KEYS nowrap|wrap|wrap-words
// With "wrap" the text is wrapped at 80 columns first (the caret can reach
// every part of the line), with "wrap-words" also cutting after word
// delimiters; with "nowrap" the caret reaches only the first 1,000 columns
// of a row, so the keystrokes are spread over those.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "editor/screen_strings.h"

namespace {

// Hears of changes as the recovery journal does and keeps only a count.
class SpliceCounter : public qv::TTextObserver {
 public:
  void LinesReplacing(int, int) override {}
  void LinesReplaced(int, int) override { ++changes; }
  void TextReset() override {}
  bool SplicesWanted() const override { return true; }
  void LineSpliced(int offset, int removed, std::string_view text) override {
    changes += offset >= 0 && removed >= 0 && text.size() < 16;
  }
  long long changes = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long long HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
}

// Statements of a minified script, one after the other without line breaks,
// the same every run.
int Generate(const char* file, double mb) {
  const auto bytes = static_cast<std::size_t>(mb * 1048576);
  static const char* const kParts[] = {
      "var a", "=function(b,c){return b+c};", "if(x>10){y=\"text\";}", "for(i=0;i<n;i++)s+=t[i];",
      "/*note*/", "o.k=[1,2,3];", "f(\"\x93\xfa\x96\x7b\x8c\xea\");", "w=0x1F;"};
  std::string text;
  text.reserve(bytes + 64);
  for (unsigned i = 0; text.size() < bytes; ++i) {
    text += kParts[(i * 7 + i / 8) % 8];
    if (i % 8 == 0) text += std::to_string(i % 1000);
  }
  text += "\n";
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out ? 0 : 1;
}

int Type(const char* file, int keys, const std::string& mode) {
  const bool wrap = mode != "nowrap";
  qv::TEditor editor;
  editor.SetUndoListMax(32767);
  auto t0 = std::chrono::steady_clock::now();
  editor.LoadDetected(file);
  if (mode == "wrap-words") editor.WrapOption().SetWordBreak(true);
  if (wrap) {
    editor.SetWrapByte2(80);
    editor.SetWrapOption2(qv::qvwoColumnWrap);
  }
  const std::string before = editor.Lines().Text();
  const long long loaded = HeapInUse();
  std::printf("load %.3f s, heap %.1f MB, %d rows, %zu bytes\n", Seconds(t0), loaded / 1048576.0,
              editor.ListCount(), before.size());
  // Every row lexed once, as scrolling through the line would: the lexer
  // states the store keeps for the rows are a cache of the text, not
  // memory a keystroke costs, and typing spread over the whole line would
  // otherwise fill that cache while it types.
  editor.List().LexAhead(editor.ListCount());
  SpliceCounter observer;
  editor.List().SetTextObserver(&observer);
  const long long heap0 = HeapInUse();
  std::printf("lexer states of every row: %.2f MB\n", static_cast<double>(heap0 - loaded) / 1048576.0);
  // The reachable part: the whole line when wrapped, else the first 1,000 columns.
  const long long span = wrap ? static_cast<long long>(before.size()) - 2 : 990;
  double total = 0, slowest = 0;
  for (int i = 0; i < keys; ++i) {
    editor.SetSelStart(static_cast<int>(span * i / keys));
    const auto k0 = std::chrono::steady_clock::now();
    editor.KeyPress(i % 10 == 9 ? "\x82\xA0" : "k");
    const double s = Seconds(k0);
    total += s;
    slowest = std::max(slowest, s);
  }
  const long long heap1 = HeapInUse();
  std::printf("type %.1f us/key (slowest %.1f us), %.0f bytes/key kept, heap %.1f MB\n",
              total * 1e6 / keys, slowest * 1e6, static_cast<double>(heap1 - heap0) / keys,
              heap1 / 1048576.0);
  t0 = std::chrono::steady_clock::now();
  editor.UndoAll();
  const double undo = Seconds(t0);
  const bool same = editor.Lines().Text() == before;
  editor.List().SetTextObserver(nullptr);
  std::printf("undo-all %.3f s, text %s\n", undo, same ? "restored" : "DIFFERS");
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 2 ? argv[1] : "";
  try {
    if (cmd == "gen" && argc == 4) return Generate(argv[2], std::atof(argv[3]));
    if (cmd == "type" && argc == 5) {
      return Type(argv[2], std::atoi(argv[3]), argv[4]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: %s gen FILE MB | type FILE KEYS nowrap|wrap|wrap-words\n", argv[0]);
  return 2;
}
