// For the Perl, Ruby, VBScript and HTML lexer tests: each token of a row with
// the name of the colour property it gets, and the rows' stored states.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"
#include "lex_helpers.h"

namespace qv::test {

using Painted = std::vector<std::pair<std::string, std::string>>;

// Each token with its colour's property name ("" for none; "Bracket<i>" for
// the colour of bracket item i).
inline Painted Paint(TFountain& fountain, TFountainParser& parser, std::string_view row,
                     const TRowAttributeData& state = {}) {
  std::map<const TFountainColor*, std::string> names;
  fountain.ForEachColor([&](std::string_view n, TFountainColor& c) { names[&c] = n; });
  for (int i = 0; i < fountain.Brackets().Count(); ++i)
    names[&fountain.Brackets().Items(i).ItemColor()] = "Bracket" + std::to_string(i);
  Painted out;
  parser.NewData(row, state);
  while (parser.NextToken() != ttEnd) {
    const TFountainColor* c = parser.TokenToFountainColor();
    out.emplace_back(std::string(parser.TokenString()), c ? names.at(c) : "");
  }
  return out;
}

// The tokens of every row of lines, each row lexed from its stored state.
inline std::vector<std::vector<Tok>> LexRows(TFountainParser& parser, const VectorRows& rows) {
  const auto states = FullStates(parser, rows);
  std::vector<std::vector<Tok>> out;
  for (int r = 0; r < rows.RowCount(); ++r)
    out.push_back(Lex(parser, rows.text[r], RowState(rows, states, r)));
  return out;
}

inline std::vector<std::vector<Tok>> LexLines(TFountainParser& parser,
                                              const std::vector<std::string>& lines) {
  return LexRows(parser, VectorRows::Lines(lines));
}

// The names of a fountain's colours in publishing order.
inline std::vector<std::string> ColourOrder(TFountain& fountain) {
  std::vector<std::string> order;
  fountain.ForEachColor([&](std::string_view n, TFountainColor&) { order.emplace_back(n); });
  return order;
}

}  // namespace qv::test
