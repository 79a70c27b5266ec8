// Throughput of the code conversions on ~50 MB of generated Japanese text.
// "--write-samples DIR" writes the same text as files for the comparison
// with the iconv command (compare.sh).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "sample_text.h"
#include "textio/codes.h"
#include "textio/jis.h"
#include "textio/unicode.h"

namespace {

constexpr std::size_t kSize = 50u << 20;

const std::string& Sjis() {
  static const std::string s = qv::bench::SampleSjis(kSize);
  return s;
}
const std::string& Utf8() {
  static const std::string s = qv::Cp932ToUtf8(Sjis());
  return s;
}
const std::string& Utf16() {
  static const std::string s = [] {
    std::string out;
    qv::Cp932ToUtf16(Sjis(), false, true, out);
    return out;
  }();
  return s;
}
const std::string& Ascii() {
  static const std::string s = [] {
    std::string t;
    while (t.size() < kSize) t += "plain ascii source line; int x = 0;\r\n";
    return t;
  }();
  return s;
}

// EUC-JP lines whose every byte pair also fits Shift_JIS: the scan reads to
// the end undecided and the second look settles it.
const std::string& EucUndecided() {
  static const std::string s = [] {
    // "コメントを追加しました" and "メニューの並びを変えた" in EUC-JP.
    const std::string lines =
        "\xA5\xB3\xA5\xE1\xA5\xF3\xA5\xC8\xA4\xF2\xC4\xC9\xB2\xC3\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\n"
        "\xA5\xE1\xA5\xCB\xA5\xE5\xA1\xBC\xA4\xCE\xCA\xC2\xA4\xD3\xA4\xF2\xCA\xD1\xA4\xA8\xA4\xBF\n";
    std::string t;
    while (t.size() < kSize) t += lines;
    return t;
  }();
  return s;
}

// The output buffer is reused, as a converter writing to a file reuses its
// block buffer; the figures are conversion speed, not page-fault speed.
template <class F>
void Run(benchmark::State& state, const std::string& input, F convert) {
  std::string out;
  convert(input, out);  // the buffer's pages are touched before timing
  for (auto _ : state) {
    out.clear();
    convert(input, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void SjisToEuc(benchmark::State& st) {
  Run(st, Sjis(), [](const std::string& in, std::string& out) { qv::ArithmeticConverter(qv::ccSjis, qv::ccEuc).Convert(in, true, out); });
}
void SjisToJis(benchmark::State& st) {
  Run(st, Sjis(), [](const std::string& in, std::string& out) { qv::ArithmeticConverter(qv::ccSjis, qv::ccJis).Convert(in, true, out); });
}
void Cp932ToUtf8(benchmark::State& st) {
  Run(st, Sjis(), [](const std::string& in, std::string& out) { qv::Cp932ToUtf8(in, true, out); });
}
void Utf8ToCp932(benchmark::State& st) {
  Run(st, Utf8(), [](const std::string& in, std::string& out) { qv::Utf8ToCp932(in, true, out); });
}
void Utf16ToCp932(benchmark::State& st) {
  Run(st, Utf16(), [](const std::string& in, std::string& out) { qv::Utf16ToCp932(in, false, true, out); });
}
void DetectAscii(benchmark::State& st) {  // the worst case: nothing decides early
  Run(st, Ascii(), [](const std::string& in, std::string&) {
    benchmark::DoNotOptimize(qv::DetectTextCode(in));
  });
}
void DetectSjis(benchmark::State& st) {
  Run(st, Sjis(), [](const std::string& in, std::string&) {
    benchmark::DoNotOptimize(qv::DetectTextCode(in));
  });
}

void DetectEucUndecided(benchmark::State& st) {  // scan to the end, then the second look
  Run(st, EucUndecided(), [](const std::string& in, std::string&) {
    benchmark::DoNotOptimize(qv::DetectTextCode(in));
  });
}

BENCHMARK(SjisToEuc)->Unit(benchmark::kMillisecond);
BENCHMARK(SjisToJis)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp932ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf16ToCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectSjis)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetectEucUndecided)->Unit(benchmark::kMillisecond);

void WriteSamples(const std::string& dir) {
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  put("sjis.txt", Sjis());
  put("utf8.txt", Utf8());
  put("utf16le.txt", Utf16());
  put("ascii.txt", Ascii());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-samples") == 0) {
    WriteSamples(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
