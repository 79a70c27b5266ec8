// Opens a file in a real editor control the way a document is opened
// (TEditor::LoadDetected: read, detect the code, convert, cut into rows) and
// optionally saves it back (TEditor::SaveWithCode in the detected code and
// line end), so that files_compare.sh can measure time and peak memory of
// each run beside other programs. Also writes the sample files it measures.
//   editor_file_tool gen-sjis FILE MB    Shift_JIS, CR LF, short lines
//   editor_file_tool gen-utf8 FILE MB    the same kind of text in UTF-8, LF
//   editor_file_tool load FILE           open only
//   editor_file_tool save FILE OUT       open, then save under OUT
// "load" and "save" print the phases' wall times and the peak memory
// after each phase on standard output.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "editor/editor.h"
#include "textio/unicode.h"

namespace {

// Short Japanese lines in code page 932: kanji, kana, half-width katakana,
// punctuation and ASCII words, about 34 bytes on average, the same every run.
class TSampleLines {
 public:
  std::string Next() {
    std::string line;
    const unsigned target = 11 + Rand() % 44;  // bytes before the line end
    while (line.size() < target) AddPiece(line);
    return line;
  }

 private:
  unsigned Rand() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 16;
  }
  void Put2(std::string& s, unsigned lead, unsigned trail) {
    s.push_back(static_cast<char>(lead));
    s.push_back(static_cast<char>(trail));
  }
  void AddPiece(std::string& s) {
    static const char* const kWords[] = {"int ", "return ", "file", "0123", "x = y;", "// ", "OK"};
    const unsigned kind = Rand() % 20;
    if (kind < 6) {
      Put2(s, 0x82, 0x9F + Rand() % 83);  // hiragana
    } else if (kind < 9) {
      const unsigned t = 0x40 + Rand() % 86;  // katakana 0x8340-0x8396, skipping 0x7F
      Put2(s, 0x83, t >= 0x7F ? t + 1 : t);
    } else if (kind < 14) {
      const unsigned t = 0x40 + Rand() % 188;  // level 1 kanji, trail 0x40-0xFC without 0x7F
      Put2(s, 0x89 + Rand() % 15, t >= 0x7F ? t + 1 : t);
    } else if (kind < 15) {
      s.push_back(static_cast<char>(0xA6 + Rand() % 56));  // half-width katakana
    } else if (kind < 16) {
      Put2(s, 0x81, 0x41 + Rand() % 8);  // punctuation
    } else {
      s.append(kWords[Rand() % 7]);
    }
  }
  std::uint32_t seed_ = 20261213;
};

int Generate(const char* file, double mb, bool utf8) {
  const auto bytes = static_cast<std::size_t>(mb * 1048576);
  std::string text;
  text.reserve(bytes + 256);
  TSampleLines lines;
  while (text.size() < bytes) {
    const std::string line = lines.Next();
    if (utf8) {
      text.append(qv::Cp932ToUtf8(line)).push_back('\n');
    } else {
      text.append(line).append("\r\n");
    }
  }
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int LoadAndSave(const char* file, const char* out) {
  qv::TEditor editor;
  bool asked = false;
  editor.OnAskSjis = [&asked] { return asked = true; };
  auto t0 = std::chrono::steady_clock::now();
  editor.LoadDetected(file);
  std::printf("load %.3f s, peak %.0f MB: %d rows, TextCode %d, RetCode %d, lossy %zu%s\n",
              Seconds(t0), PeakMb(), editor.ListCount(), editor.TextCode(), editor.RetCode(),
              editor.LossyCharacters(), asked ? ", asked SJIS or EUC" : "");
  if (!out) return 0;
  t0 = std::chrono::steady_clock::now();
  if (!editor.SaveWithCode(out)) {
    std::fprintf(stderr, "save refused: characters would be lost\n");
    return 1;
  }
  std::printf("save %.3f s, peak %.0f MB\n", Seconds(t0), PeakMb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 2 ? argv[1] : "";
  try {
    if ((cmd == "gen-sjis" || cmd == "gen-utf8") && argc == 4) {
      return Generate(argv[2], std::atof(argv[3]), cmd == "gen-utf8");
    }
    if (cmd == "load" && argc == 3) return LoadAndSave(argv[2], nullptr);
    if (cmd == "save" && argc == 4) return LoadAndSave(argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: %s gen-sjis|gen-utf8 FILE MB | load FILE | save FILE OUT\n", argv[0]);
  return 2;
}
