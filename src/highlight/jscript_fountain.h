// The JScript lexer: the C-family parser of the Java lexer with the JScript
// reserved words, the ".js" extension and default colours for comments,
// strings and reserved words.
#pragma once

#include <memory>

#include "highlight/java_fountain.h"

namespace qv {

class TQvJScriptFountain : public TCFamilyFountain {
 public:
  TQvJScriptFountain();
  std::unique_ptr<TFountainParser> CreateParser() override;

 protected:
  void InitFileExtList() override;
  void InitBracketItems() override;
  void InitReserveWordList() override;
};

// JScript rows are scanned exactly like Java rows.
using TQvJScriptFountainParser = TJavaFountainParser;

}  // namespace qv
