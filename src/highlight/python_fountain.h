// The Python lexer: "#" comments to the end of the row, strings in either
// quote with backslash escapes, "0x" numbers, and triple-quoted strings as the
// two brackets, so that they span rows.
#pragma once

#include <memory>

#include "highlight/java_fountain.h"

namespace qv {

class TQvPythonFountain : public TCFamilyFountain {
 public:
  TQvPythonFountain();
  std::unique_ptr<TFountainParser> CreateParser() override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;
  void InitReserveWordList() override;
};

class TQvPythonFountainParser : public TJavaFountainParser {
 public:
  explicit TQvPythonFountainParser(TQvPythonFountain* fountain);

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& PythonMethodTable();

  void PySingleQuoteProc();
  void PyDoubleQuoteProc();

 private:
  void ScanPythonString(TTokenKind kind, unsigned char quote);
};

}  // namespace qv
