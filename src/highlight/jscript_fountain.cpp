// The JScript lexer's fountain.
#include "highlight/jscript_fountain.h"

namespace qv {

// Only Comment, Str and Reserve are given colours in this constructor, before LoadDefaults runs.
TQvJScriptFountain::TQvJScriptFountain() {
  Comment().SetColor(0x008000);
  Str().SetColor(0x000080);
  Reserve().SetColor(0xFF0000);
  LoadDefaults();
}

void TQvJScriptFountain::InitFileExtList() { FileExtList().Add(".js"); }

// The same block comment as in Java; "//" line comments come from the shared parser's SlashProc.
void TQvJScriptFountain::InitBracketItems() { Brackets().Add("/*", "*/"); }

// The list includes true, false, null and typeof. Matching is case-sensitive, as set by
// TCFamilyFountain.
void TQvJScriptFountain::InitReserveWordList() {
  ReserveWordList().Assign({
      "abstract", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
      "continue", "debugger", "default", "delete", "do", "double", "else", "enum", "export",
      "extends", "false", "final", "finally", "float", "for", "function", "goto", "if",
      "implements", "import", "in", "instanceof", "int", "interface", "long", "native", "new",
      "null", "package", "private", "protected", "public", "return", "short", "static", "super",
      "switch", "synchronized", "this", "throw", "throws", "transient", "true", "try", "typeof",
      "var", "void", "volatile", "while", "with"});
}

// TQvJScriptFountainParser is the Java parser under another name, so JScript rows use the Java
// method table.
std::unique_ptr<TFountainParser> TQvJScriptFountain::CreateParser() {
  return std::make_unique<TQvJScriptFountainParser>(this);
}

}  // namespace qv
