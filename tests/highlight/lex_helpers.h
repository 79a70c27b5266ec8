// Helpers shared by the lexer tests: a row list over vectors, token capture,
// full state computation the way the row store does it, and the coverage
// check (tokens in order, never empty, only blanks between them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"
#include "highlight/row_state.h"

namespace qv::test {

struct Tok {
  std::string text;
  int kind;
  bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{\"" << t.text << "\", " << t.kind << "}";
}

class VectorRows : public TParserRowList {
 public:
  std::vector<std::string> text;
  std::vector<int> attr;  // 0 line end, 1 wrapped, 2 last row without line end

  int RowCount() const override { return static_cast<int>(text.size()); }
  std::string_view RowText(int row) const override { return text.at(row); }
  int RowAttribute(int row) const override { return attr.at(row); }

  void Add(std::string row, int attribute = 0) {
    text.push_back(std::move(row));
    attr.push_back(attribute);
  }
  // One row per line; the last row is raEof-like (2).
  static VectorRows Lines(const std::vector<std::string>& lines);
  // Cuts every line into rows of at most width bytes (double-byte characters
  // kept whole), marking all but a line's last row as wrapped.
  static VectorRows Wrapped(const std::vector<std::string>& lines, std::size_t width);
};

// A base-rules lexer over a configurable fountain, for framework tests.
class TTestFountain : public TFountain {
 public:
  TTestFountain() { LoadDefaults(); }
  std::unique_ptr<TFountainParser> CreateParser() override;
};

// Base tables plus the base quotation procedures on the two quote bytes.
class TTestParser : public TFountainParser {
 public:
  explicit TTestParser(TTestFountain* f) : TFountainParser(f, Table()) {}
  static const TMethodTable& Table() {
    static const TMethodTable table = [] {
      TMethodTable t;
      InitMethodTable(t);
      t.FirstByte['\''] = &TTestParser::SingleQuotationProc;
      t.FirstByte['"'] = &TTestParser::DoubleQuotationProc;
      return t;
    }();
    return table;
  }
  const TFountainColor* TokenToFountainColor() override {
    return IsReserveWord() || kind_ == ttReserve ? &fountain_->Reserve() : nullptr;
  }
  using TFountainParser::IsMailStart;
  using TFountainParser::IsUrlStart;
  using TFountainParser::MailProc;
  using TFountainParser::UrlProc;
};

// The tokens of one row scanned from the given state.
std::vector<Tok> Lex(TFountainParser& p, std::string_view row,
                     const TRowAttributeData& state = TRowAttributeData{});

// The stored start state of every row, computed from row 0 the way the row
// store does it (PrevRowAttribute follows the previous row's attribute).
std::vector<TRowAttributeData> FullStates(TFountainParser& p, const VectorRows& rows);

// The state to load a row with: its stored state plus the row's attribute.
TRowAttributeData RowState(const VectorRows& rows, const std::vector<TRowAttributeData>& states,
                           int row);

// Empty when the tokens of the row, scanned from state, are in order, never
// empty, end with ttEnd within a bounded number of calls and leave only bytes
// 0x01-0x08 and 0x0A-0x20 between them; else what went wrong.
std::string CheckCoverage(TFountainParser& p, std::string_view row,
                          const TRowAttributeData& state);

std::vector<std::string> ReadLines(const std::string& path);

}  // namespace qv::test
