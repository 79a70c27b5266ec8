// Helpers for the Delphi, Java, JScript, Python and PL/SQL lexer tests: the
// colour property each token gets, the tokens of every row of a text lexed
// from its stored states, and the coverage check over wrapped rows.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "coverage_check.h"
#include "lex_helpers.h"

namespace qv::test {

// Each token of a row with the name of the colour property it gets: the
// published name, "Bracket<i>" for a bracket's item colour, "" for none.
using Painted = std::vector<std::pair<std::string, std::string>>;

inline Painted Colours(TFountain& f, TFountainParser& p, std::string_view row,
                       const TRowAttributeData& state = {}) {
  std::map<const TFountainColor*, std::string> names;
  f.ForEachColor([&](std::string_view n, TFountainColor& c) { names[&c] = n; });
  for (int i = 0; i < f.Brackets().Count(); ++i)
    names[&f.Brackets().Items(i).ItemColor()] = "Bracket" + std::to_string(i);
  Painted out;
  p.NewData(row, state);
  while (p.NextToken() != ttEnd) {
    const TFountainColor* c = p.TokenToFountainColor();
    out.emplace_back(std::string(p.TokenString()), c ? names.at(c) : "");
  }
  return out;
}

// The tokens of every row, each lexed from the state the row store keeps.
inline std::vector<std::vector<Tok>> LexRows(TFountainParser& p, const VectorRows& rows) {
  const auto states = FullStates(p, rows);
  std::vector<std::vector<Tok>> out;
  for (int r = 0; r < rows.RowCount(); ++r) out.push_back(Lex(p, rows.text[r], RowState(rows, states, r)));
  return out;
}

// Every row's colours, each painted from its stored state.
inline std::vector<Painted> PaintRows(TFountain& f, TFountainParser& p, const VectorRows& rows) {
  const auto states = FullStates(p, rows);
  std::vector<Painted> out;
  for (int r = 0; r < rows.RowCount(); ++r)
    out.push_back(Colours(f, p, rows.text[r], RowState(rows, states, r)));
  return out;
}

// The kinds of every row's tokens, each row lexed from its stored state.
inline std::vector<std::vector<int>> KindsOfRows(TFountainParser& p, const VectorRows& rows) {
  std::vector<std::vector<int>> out;
  for (const auto& row : LexRows(p, rows)) {
    out.emplace_back();
    for (const auto& t : row) out.back().push_back(t.kind);
  }
  return out;
}

// The published colour names in order.
inline std::vector<std::string> ColourNames(TFountain& f) {
  std::vector<std::string> order;
  f.ForEachColor([&](std::string_view n, TFountainColor&) { order.emplace_back(n); });
  return order;
}

}  // namespace qv::test
