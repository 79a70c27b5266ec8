// Runs a lexer over many files the way the editor does: the stored start
// state of every row is computed with AdvanceRowState, and every row is then
// painted (tokens and their colours) from its stored state.
//
//   highlight_lex_files cpp|text [--check] [--wrap N] < list-of-files
//
// Prints the bytes, rows and tokens seen, the lexing time and MB/s (files are
// read into memory first; reading is not timed). With --check every row's
// tokens are also verified to cover the row exactly once, none empty, with a
// bounded number of calls; faults are listed and make the exit status 1.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "highlight/cpp_fountain.h"
#include "highlight/delphi_fountain.h"
#include "highlight/editor_fountain.h"
#include "highlight/html_fountain.h"
#include "highlight/java_fountain.h"
#include "highlight/jscript_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/plsql_fountain.h"
#include "highlight/python_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"
#include "textio/cp932.h"

namespace {

using namespace qv;

struct Rows : TParserRowList {
  std::vector<std::string_view> text;
  std::vector<int> attr;
  int RowCount() const override { return static_cast<int>(text.size()); }
  std::string_view RowText(int r) const override { return text[r]; }
  int RowAttribute(int r) const override { return attr[r]; }
};

// Splits at CR LF, CR or LF; with wrap > 0 cuts long lines into wrapped rows.
Rows SplitRows(std::string_view data, std::size_t wrap) {
  Rows rows;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t e = data.find_first_of("\r\n", i);
    if (e == std::string_view::npos) e = data.size();
    std::string_view line = data.substr(i, e - i);
    while (wrap > 0 && line.size() > wrap) {
      std::size_t cut = 0;
      while (cut < line.size() && cut + CharLengthAt(line, cut) <= wrap) cut += CharLengthAt(line, cut);
      if (cut == 0) cut = CharLengthAt(line, 0);
      rows.text.push_back(line.substr(0, cut));
      rows.attr.push_back(1);
      line.remove_prefix(cut);
    }
    rows.text.push_back(line);
    rows.attr.push_back(0);
    i = e;
    if (i < data.size() && data[i] == '\r') ++i;
    if (i < data.size() && data[i] == '\n') ++i;
  }
  if (!rows.attr.empty()) rows.attr.back() = 2;
  return rows;
}

struct Totals {
  std::size_t bytes = 0, rows = 0, tokens = 0, faults = 0;
  std::size_t colourChecksum = 0;  // keeps the colour lookups from being optimised away
};

bool IsSkipped(unsigned char c) { return (c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x20); }

// Paints one row; with check, verifies the coverage rules and returns a fault text.
std::string PaintRow(TFountainParser& p, std::string_view row, const TRowAttributeData& s,
                     bool check, Totals& t) {
  p.NewData(row, s);
  std::size_t pos = 0, calls = 0;
  const std::size_t end = check ? std::min(row.find('\0'), row.size()) : 0;
  for (;;) {
    const TTokenKind k = p.NextToken();
    if (check) {
      const auto start = static_cast<std::size_t>(p.TokenPosition());
      if (++calls > row.size() + 2) return "no end";
      if (start < pos) return "overlap";
      for (; pos < start && pos < end; ++pos)
        if (!IsSkipped(row[pos])) return "gap";
      if (k != ttEnd && p.TokenLength() <= 0) return "empty token";
      if (k == ttEnd) {
        for (; pos < end; ++pos)
          if (!IsSkipped(row[pos])) return "early end";
      }
      pos = start + p.TokenLength();
    }
    if (k == ttEnd) return {};
    ++t.tokens;
    t.colourChecksum += reinterpret_cast<std::uintptr_t>(p.TokenToFountainColor()) & 0xFF;
  }
}

void LexFile(TFountain& f, const std::string& name, const Rows& rows, std::size_t bytes,
             bool check, Totals& t) {
  auto p = f.CreateParser();
  TRowAttributeData s = InitialRowAttributeData();
  std::vector<TRowAttributeData> states(rows.text.size());
  for (int r = 0; r < rows.RowCount(); ++r) {
    s.RowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
    states[r] = s;
    p->AdvanceRowState(r, rows, s);
    s.PrevRowAttribute = static_cast<std::uint8_t>(rows.attr[r]);
  }
  for (int r = 0; r < rows.RowCount(); ++r) {
    const std::string fault = PaintRow(*p, rows.text[r], states[r], check, t);
    if (!fault.empty() && ++t.faults <= 20)
      std::cerr << name << ": row " << r + 1 << ": " << fault << "\n";
  }
  t.rows += rows.text.size();
  t.bytes += bytes;
}

std::unique_ptr<TFountain> MakeFountain(const std::string& mode) {
  if (mode == "cpp") return std::make_unique<TQvBccFountain>();
  if (mode == "delphi") return std::make_unique<TDelphiFountain>();
  if (mode == "java") return std::make_unique<TJavaFountain>();
  if (mode == "jscript") return std::make_unique<TQvJScriptFountain>();
  if (mode == "python") return std::make_unique<TQvPythonFountain>();
  if (mode == "plsql") return std::make_unique<TPLSQLFountain>();
  if (mode == "perl") return std::make_unique<TPerlFountain>();
  if (mode == "ruby") return std::make_unique<TRubyFountain>();
  if (mode == "vbscript") return std::make_unique<TQvVBScriptFountain>();
  if (mode == "html") return std::make_unique<THTMLFountain>();
  auto f = std::make_unique<TEditorFountain>();
  f->SetQuotation("\"");
  f->SetMail(true);
  f->SetUrl(true);
  f->SetHexPrefix("0x");
  f->SetCommenter("#");
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: highlight_lex_files cpp|text [--check] [--wrap N] < files\n";
    return 2;
  }
  const std::string mode = argv[1];
  bool check = false;
  std::size_t wrap = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check") check = true;
    if (a == "--wrap" && i + 1 < argc) wrap = std::stoul(argv[++i]);
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (std::string name; std::getline(std::cin, name);) {
    std::ifstream in(name, std::ios::binary);
    if (!in) continue;
    files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Cutting the text into rows is the row store's work, not the lexer's.
  std::vector<Rows> rows;
  for (const auto& f : files) rows.push_back(SplitRows(f.second, wrap));
  auto fountain = MakeFountain(mode);
  Totals t;
  // CPU time as well as wall time: on a shared machine the wall clock
  // includes time spent waiting for a core.
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  for (std::size_t i = 0; i < files.size(); ++i)
    LexFile(*fountain, files[i].first, rows[i], files[i].second.size(), check, t);
  const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%s%s: %zu files, %.1f MB, %zu rows, %zu tokens, wall %.3f s (%.1f MB/s), "
              "cpu %.3f s (%.1f MB/s), %zu faults\n",
              mode.c_str(), check ? " (checked)" : "", files.size(), t.bytes / 1e6, t.rows,
              t.tokens, secs, t.bytes / 1e6 / secs, cpu, t.bytes / 1e6 / cpu, t.faults);
  return t.faults == 0 ? 0 : 1;
}
