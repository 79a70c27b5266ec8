// Throughput of the regular-expression wrapper on rows of mixed text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "search/bregexp.h"
#include "search/text_search.h"
#include "textio/unicode.h"

namespace {

// Cycles through four kinds of row, 2,500 of each. Two kinds are converted from UTF-8 to CP932, so
// the matcher sees multibyte bytes.
std::vector<std::string> Rows() {
  const std::string kinds[] = {
      "    for (int i = 0; i < count; ++i) total += values[i];",
      qv::Utf8ToCp932("// 表示する行の数を数えて、ソート済みの一覧に加える。"),
      "static const char* kName = \"foo_bar42\";",
      qv::Utf8ToCp932("日本語のテキストと English words が混ざった行"),
  };
  std::vector<std::string> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back(kinds[i % 4]);
  return rows;
}

void Match(benchmark::State& state, const char* command) {
  const std::vector<std::string> rows = Rows();
  qv::TBRegExp re;
  std::size_t bytes = 0;
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& row : rows) {
      // A row counts as a hit when Match returns more than zero.
      hits += re.Match(command, row) > 0;
      // This sum runs across all iterations, so the byte total passed to SetBytesProcessed covers
      // the whole run.
      bytes += row.size();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
// Every command has the m/pattern/flags form with the k flag. The variants change only the
// pattern, and the case-insensitive one adds i.
BENCHMARK_CAPTURE(Match, literal, "m/foo_bar/k");
BENCHMARK_CAPTURE(Match, literal_ignore_case, "m/FOO_BAR/ki");
BENCHMARK_CAPTURE(Match, class_and_group, "m/([a-z]+)_(\\d+)/k");
BENCHMARK_CAPTURE(Match, japanese, "m/\x95\x5c\x8e\xa6/k");  // 表示

void SubstAll(benchmark::State& state) {
  const std::vector<std::string> rows = Rows();
  qv::TBRegExp re;
  for (auto _ : state) {
    int count = 0;
    for (const std::string& row : rows) {
      // Subst rewrites its string in place, so each row is copied first; this keeps the rows the
      // same from one iteration to the next.
      std::string text = row;
      // The g flag replaces every match in the row, and the return values are added into the
      // count.
      count += re.Subst("s/(\\w+)/<$1>/kg", text);
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(SubstAll);

void PlainRowSearch(benchmark::State& state) {
  const std::vector<std::string> rows = Rows();
  for (auto _ : state) {
    std::size_t hits = 0;
    // Plain whole-word search for the same kind of rows, without the regular-expression wrapper,
    // for comparison.
    for (const std::string& row : rows) hits += qv::PlainHits(row, "count", qv::qvfoWholeWord).size();
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(PlainRowSearch);

}  // namespace

BENCHMARK_MAIN();
