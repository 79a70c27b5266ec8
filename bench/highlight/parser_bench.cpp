// Micro-benchmarks: creating a parser (done per paint or query, so it must
// be cheap) and lexing typical rows.
#include <benchmark/benchmark.h>

#include "highlight/cpp_fountain.h"
#include "highlight/editor_fountain.h"

namespace {

using namespace qv;

// Each iteration builds and destroys one parser through the fountain's CreateParser factory, which
// hands back an owning pointer.
void BM_CreateCppParser(benchmark::State& state) {
  TQvBccFountain f;
  for (auto _ : state) {
    auto p = f.CreateParser();
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_CreateCppParser);

// Builds the same parser type directly on the stack from the fountain's address; the gap between
// this and BM_CreateCppParser is what the factory path adds.
void BM_CreateCppParserOnStack(benchmark::State& state) {
  TQvBccFountain f;
  for (auto _ : state) {
    TQvBccFountainParser p(&f);
    benchmark::DoNotOptimize(&p);
  }
}
BENCHMARK(BM_CreateCppParserOnStack);

template <class Fountain>
void LexRow(benchmark::State& state, std::string_view row) {
  Fountain f;
  auto p = f.CreateParser();
  // One initial state is used on every pass, so each pass lexes the row as if it began a document,
  // with no state carried over from the pass before.
  const TRowAttributeData s = InitialRowAttributeData();
  for (auto _ : state) {
    // NewData sets the parser back to the start of the row, and the loop reads tokens until ttEnd.
    // Each token's colour is also looked up, so the colour lookup is timed too.
    p->NewData(row, s);
    while (p->NextToken() != ttEnd) benchmark::DoNotOptimize(p->TokenToFountainColor());
  }
  // Gives the throughput in bytes; for example, 1,000 iterations of a 90-byte row report 90,000
  // bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}

void BM_CppRow(benchmark::State& state) {
  LexRow<TQvBccFountain>(state,
                         "  static inline int count_items(const struct list *l) { return l->n; "
                         "} /* 0x1F */ // trailing");
}
BENCHMARK(BM_CppRow);

// Multibyte text with ASCII words and digits mixed in, lexed by the generic editor fountain
// instead of the C++ one.
void BM_GenericJapaneseRow(benchmark::State& state) {
  LexRow<TEditorFountain>(state,
                          "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42"
                          "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42 "
                          "abc 123 \x83\x4a\x83\x5e\x83\x4a\x83\x69");
}
BENCHMARK(BM_GenericJapaneseRow);

}  // namespace

BENCHMARK_MAIN();
