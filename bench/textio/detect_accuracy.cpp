// Accuracy of the code detection on real Japanese text: reads UTF-8 files
// of snippets (one per line), writes each in Shift_JIS and in EUC-JP, and
// counts per code and length how often the detection scan alone and the full
// detection (with the second look at undecided texts) get it right, wrong or
// leave it undecided.
//   textio_detect_accuracy [--show-misses] SNIPPETS.txt...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "textio/codes.h"
#include "textio/jis.h"
#include "textio/unicode.h"

namespace {

struct Tally {
  long total = 0, scanRight = 0, scanUndecided = 0, right = 0, wrong = 0, undecided = 0;
};

const char* LengthClass(std::size_t n) {
  if (n < 20) return "1-19 B";
  if (n <= 200) return "20-200 B";
  return ">200 B";
}

bool showMisses = false;

void Count(Tally& t, const std::string& bytes, int expected, const std::string& utf8) {
  ++t.total;
  const int scan = qv::DetectCode(bytes);
  t.scanRight += scan == expected;
  t.scanUndecided += scan == qv::ccUndecided;
  const int full = qv::DetectTextCode(bytes);
  if (full == expected) ++t.right;
  else if (full == qv::ccUndecided) ++t.undecided;
  else ++t.wrong;
  if (showMisses && full != expected) {
    std::printf("%s as %s: %s\n", expected == qv::ccSjis ? "SJIS" : "EUC",
                full == qv::ccUndecided ? "undecided" : "wrong code", utf8.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, Tally> tallies;
  double seconds = 0;
  long bytesSeen = 0;
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]) == "--show-misses") {
      showMisses = true;
      continue;
    }
    std::ifstream in(argv[a], std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      std::size_t lost = 0;
      const std::string sjis = qv::Utf8ToCp932(line, &lost);
      if (lost != 0 || qv::DetectCode(sjis) <= qv::ccBinary) continue;
      const std::string euc = qv::ConvertCode(sjis, qv::ccSjis, qv::ccEuc);
      const std::string cls = LengthClass(sjis.size());
      const auto t0 = std::chrono::steady_clock::now();
      Count(tallies["SJIS " + cls], sjis, qv::ccSjis, line);
      Count(tallies["EUC  " + cls], euc, qv::ccEuc, line);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      bytesSeen += static_cast<long>(sjis.size() + euc.size());
    }
  }
  std::printf("%-16s %7s | %-22s | %-30s\n", "code, length", "texts", "scan: right  undecided",
              "with 2nd look: right  undecided  wrong");
  for (const auto& [name, t] : tallies) {
    const double n = static_cast<double>(t.total) / 100;
    std::printf("%-16s %7ld | %8.1f%% %9.1f%% | %17.1f%% %9.1f%% %6.2f%%\n", name.c_str(), t.total,
                t.scanRight / n, t.scanUndecided / n, t.right / n, t.undecided / n, t.wrong / n);
  }
  std::printf("detection time: %.3f s for %ld bytes (scan + full, both codes)\n", seconds, bytesSeen);
  return 0;
}
