// Speed of the script front end: lexing, parsing (with folding) and tree
// files, on a generated script of typical macro code.
#include <benchmark/benchmark.h>

#include <string>

#include "script/exceptions.h"
#include "script/lexer.h"
#include "script/parser.h"
#include "script/tree_file.h"

namespace {

// About 190 bytes per unit: a function, a loop, a switch, literals.
std::u16string MakeScript(int units) {
  // The unit index goes into the function name, the string literal and the case label, so no two
  // units are the same text.
  std::string s;
  for (int i = 0; i < units; ++i) {
    std::string n = std::to_string(i);
    s += "function f" + n + "(a, b) {\n  var s = \"text " + n + "\\n\";\n";
    s += "  for (var i = 0; i < a.length; i++) { s += a[i] * 2 + b.m(i, /x+/g); }\n";
    s += "  switch (b) { case " + n + ": return s; default: break; }\n";
    s += "  return {k: s, n: 0x1F + 2.5e3};\n}\n";
  }
  // Widens each byte to one UTF-16 code unit, which holds because the generated text is ASCII
  // only.
  return std::u16string(s.begin(), s.end());
}

// Source characters (UTF-16 code units) handled per second.
void CountChars(benchmark::State& state, std::size_t chars) {
  // kIsRate divides the total by the elapsed time. For example, 19,000 chars over 50 iterations
  // gives 950,000 chars across the run.
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(chars) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // The size of one script, so runs with different arguments can be compared.
  state.counters["chars"] = static_cast<double>(chars);
}

void BM_Lex(benchmark::State& state) {
  std::u16string text = MakeScript(static_cast<int>(state.range(0)));
  qv::TJLex lex;
  for (auto _ : state) {
    // Setting the source on every pass starts the lexer over at the top. The token count is kept
    // alive so that the lexing loop is not optimized away.
    lex.SetSource(text);
    int n = 0;
    while (lex.Next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  CountChars(state, text.size());
}
// The arguments are unit counts: at about 190 bytes per unit, 100 units is roughly 19,000 chars
// and 5000 units roughly 950,000.
BENCHMARK(BM_Lex)->Arg(100)->Arg(5000);

void BM_Parse(benchmark::State& state) {
  qv::TJParser parser;
  // The source is set once outside the loop, so only Parse is timed, and every iteration parses
  // the same text.
  parser.SetSource(MakeScript(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    benchmark::DoNotOptimize(parser.Parse());
  }
  CountChars(state, parser.Source().size());
}
BENCHMARK(BM_Parse)->Arg(100)->Arg(5000);

void BM_TreeEncodeDecode(benchmark::State& state) {
  qv::TJParser parser;
  parser.SetSource(MakeScript(static_cast<int>(state.range(0))));
  // The script is parsed once before timing. Each iteration encodes the tree to a string and
  // decodes it with fresh factories, so encoding, decoding and factory setup are all timed
  // together.
  parser.Parse();
  for (auto _ : state) {
    std::string image = qv::EncodeTree(parser.Root());
    qv::TJExprFactory exprs;
    qv::TJStatementFactory statements;
    benchmark::DoNotOptimize(qv::DecodeTree(image, exprs, statements));
  }
  CountChars(state, parser.Source().size());
}
BENCHMARK(BM_TreeEncodeDecode)->Arg(100)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
