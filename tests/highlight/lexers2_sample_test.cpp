// The Perl, Ruby, VBScript and HTML lexers over small samples and over
// generated rows, unwrapped and wrapped at several widths: each row's tokens
// cover the row exactly once, no token is empty, every row ends after a
// bounded number of calls, and the stored states stay in their ranges.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "highlight/html_fountain.h"
#include "highlight/perl_fountain.h"
#include "highlight/ruby_fountain.h"
#include "highlight/vbscript_fountain.h"
#include "coverage_check.h"
#include "lexers2_colours.h"

namespace qv {
namespace {

using test::ExpectCoverage;

std::vector<std::string> Sample(const char* name) {
  auto lines = test::ReadLines(std::string(QV_TEST_DATA_DIR) + "/lexers2/" + name);
  EXPECT_GT(lines.size(), 5u) << name;
  return lines;
}

// The kind of the first token of the sample row whose text is given.
int FirstKindOfRow(TFountainParser& p, const std::vector<std::string>& lines,
                   const std::string& row) {
  // Rows and states are rebuilt on every call, so each lookup is a full pass over the sample. Only
  // the first row with the exact text is examined.
  const auto rows = test::VectorRows::Lines(lines);
  const auto states = test::FullStates(p, rows);
  for (int r = 0; r < rows.RowCount(); ++r) {
    if (rows.text[r] != row) continue;
    p.NewData(rows.text[r], test::RowState(rows, states, r));
    // Only the first token's kind is returned, so an empty row gives ttEnd.
    return p.NextToken();
  }
  ADD_FAILURE() << "no row " << row;
  return -1;
}

// Rows built from pieces that open and close every construct the lexers know.
std::vector<std::string> GeneratedLines(unsigned seed) {
  // Pieces are joined without separators, so neighbours can merge into further constructs. For
  // example, "<<" followed by "EOT;" reads as "<<EOT;".
  static const char* const kPieces[] = {
      "$x", "@a", "%h", "&f", "$", "@@", "@", ":", "::", ":s", "q", "qq", "qw", "qr", "m", "s",
      "tr", "y", "%q", "%r", "%Q", "%x", "&H", "&o", "&amp;", "&#", "(", ")", "{", "}", "[", "]",
      "<", ">", "<<", "<<EOT;", "<<-EOS", "<<'Q'", "EOT", "EOS", "Q", "=", "=head1", "=cut",
      "=begin", "=end", "/", "\\", "\\\\", "\"", "'", "`", "#", "#{", " ", "  ", "\t", "a", "Ab",
      "def", "class", "module", "if", "0x1F", "07", "1.5", "\x82\xa0", "\x95\x5c", "\x83\x5c",
      "\x88", "\xb1", "\xfd", "<!--", "-->", "http://a.b", "a@b.c", ";", ",", "!", "|", "-",
  };
  // A fixed seed makes a run repeatable on one standard library. The distributions' output may
  // still differ between libraries.
  std::mt19937 rng(seed);
  // count ranges from 0 to 12 inclusive, so some generated lines are empty.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1), count(0, 12);
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) {
    std::string line;
    for (std::size_t n = count(rng); n > 0; --n) line += kPieces[piece(rng)];
    lines.push_back(line);
  }
  return lines;
}

// make builds a fresh fountain each time it is called, so settings made in one test never reach
// another.
struct Lexer {
  const char* name;
  std::function<std::unique_ptr<TFountain>()> make;
};

const Lexer kLexers[] = {
    {"perl", [] { return std::make_unique<TPerlFountain>(); }},
    {"perl without HTML",
     [] {
       auto f = std::make_unique<TPerlFountain>();
       // A second Perl case with SetHereHtml(false), so the lexer is covered with that option both
       // on and off.
       f->SetHereHtml(false);
       return f;
     }},
    {"ruby",
     [] {
       auto f = std::make_unique<TRubyFountain>();
       // "a" is also a generated piece, so the generated rows meet this user keyword list often.
       f->SetUserKeyWordList({"puts", "a"});
       return f;
     }},
    {"vbscript", [] { return std::make_unique<TQvVBScriptFountain>(); }},
    {"html", [] { return std::make_unique<THTMLFountain>(); }},
};

TEST(Lexers2Samples, EveryLexerCoversEverySampleRow) {
  // Every lexer runs over all four samples, not just its own language, so each must cope with text
  // written for the others.
  for (const Lexer& lexer : kLexers) {
    auto fountain = lexer.make();
    auto parser = fountain->CreateParser();
    for (const char* name : {"sample.pl", "sample.rb", "sample.vbs", "sample.html"})
      ExpectCoverage(*parser, Sample(name), std::string(lexer.name) + " " + name);
  }
}

TEST(Lexers2Samples, EveryLexerCoversGeneratedRows) {
  for (const Lexer& lexer : kLexers) {
    auto fountain = lexer.make();
    auto parser = fountain->CreateParser();
    // Three seeds of 150 lines give 450 generated rows per lexer.
    for (unsigned seed : {1u, 2u, 3u})
      ExpectCoverage(*parser, GeneratedLines(seed), std::string(lexer.name) + " generated");
  }
}

TEST(Lexers2Samples, PerlSampleRowsStartInTheirConstructs) {
  TPerlFountain f;
  TPerlFountainParser p(&f);
  const auto lines = Sample("sample.pl");
  // Each listed row should start inside a construct opened on an earlier row, so its first token
  // kind shows the state carried in from above.
  const std::pair<const char*, int> expected[] = {
      {"second line \x83\x5c\x81\x5b\x83\x58", ttQuoteLike},
      {"third];", ttQuoteLike},
      {"              {x$1y}gex;", ttSubstReplacement},
      {"<html><body class=\"main\" id=top>", ttTagOpen},
      {"     alt=\x89\xe6\x91\x9c>", ttTagAttribute},
      {"$not_a_var @nor_this", ttHereDocument},
      {"shifted text", ttHereDocument},
      {"sub greet {", ttIdent},
      {"Sample - \x90\xe0\x96\xbe $x if \"string", ttComment},
      {"=cut", ttComment},
      {"=Head1 not pod", ttSymbol},
  };
  // The row text is streamed on failure, to name the case that broke.
  for (const auto& [row, kind] : expected) EXPECT_EQ(FirstKindOfRow(p, lines, row), kind) << row;
}

TEST(Lexers2Samples, RubySampleRowsStartInTheirConstructs) {
  TRubyFountain f;
  TRubyFountainParser p(&f);
  const auto lines = Sample("sample.rb");
  const std::pair<const char*, int> expected[] = {
      {"second \x83\x89\x83\x43\x83\x93", ttString},
      {"third\"", ttString},
      {"  # a comment in the body", ttComment},
      {"    raw text", ttHereBody},
      {"escaped = 'it\\'s'", ttIdent},
      {"\x83\x75\x83\x8d\x83\x62\x83\x4e\x83\x52\x83\x81\x83\x93\x83\x67", ttComment},
      {"puts :sym, ::Greeting, A::B", ttIdent},
  };
  for (const auto& [row, kind] : expected) EXPECT_EQ(FirstKindOfRow(p, lines, row), kind) << row;
}

TEST(Lexers2Samples, HtmlAndVBScriptSampleRowsStartInTheirConstructs) {
  THTMLFountain h;
  THTMLFountainParser hp(&h);
  const auto html = Sample("sample.html");
  // The HTML rows check that comments, attribute lists and tags carry across rows, and that a
  // closing tag starts a fresh tag.
  EXPECT_EQ(FirstKindOfRow(hp, html, "     \x83\x52\x83\x81\x83\x93\x83\x67 -->"), ttBracket);
  EXPECT_EQ(FirstKindOfRow(hp, html, "      onload=\"init()\">"), ttTagAttribute);
  EXPECT_EQ(FirstKindOfRow(hp, html, "<input type=\"text\" disabled value=>"), ttTagOpen);
  EXPECT_EQ(FirstKindOfRow(hp, html, "</body>"), ttTagOpen);
  TQvVBScriptFountain v;
  TQvVBScriptFountainParser vp(&v);
  // The VBScript line is expected to start as a plain identifier, outside any multi-row construct.
  EXPECT_EQ(FirstKindOfRow(vp, Sample("sample.vbs"), "Call Add(1, 2)"), ttIdent);
}

}  // namespace
}  // namespace qv
