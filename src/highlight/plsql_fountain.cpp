// The PL/SQL lexer.
#include "highlight/plsql_fountain.h"

#include "highlight/token_colors.h"
#include "textio/cp932.h"

namespace qv {

namespace {

// Single bytes an identifier may hold besides double-byte characters.
bool IsSqlIdentByte(unsigned char c) {
  // Letters, digits, "_", "#", "$" and half-width kana all continue an identifier, so "v_total#2"
  // or "x$1" is one token. A digit may continue an identifier but cannot start one, because the
  // method table maps no digit to SqlIdentProc.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '#' || c == '$' || IsHalfWidthKana(c);
}

}  // namespace

// ---- fountain ----------------------------------------------------------------

TPLSQLFountain::TPLSQLFountain() {
  // All five colours are registered with CreateFountainColor before LoadDefaults is called.
  for (TFountainColor* c : {&ank_, &comment_, &int_, &str_, &symbol_}) CreateFountainColor(*c);
  LoadDefaults();
}

void TPLSQLFountain::InitFileExtList() { FileExtList().Add(".sql"); }

void TPLSQLFountain::InitBracketItems() { Brackets().Add("/*", "*/"); }

void TPLSQLFountain::InitReserveWordList() {
  ReserveWordList().Assign({
      "ABORT", "ACCEPT", "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "ARRAY", "ARRAYLEN",
      "AS", "ASC", "ASSERT", "ASSIGN", "AT", "AUDIT", "AUTHORIZATION", "AVG", "BASE_TABLE",
      "BEGIN", "BETWEEN", "BINARY_ARRAY", "BODY", "BOOLEAN", "BY", "CASE", "CHAR",
      "CHAR_BASE", "CHECK", "CLOSE", "CLUSTER", "CLUSTERS", "COLAUTH", "COLUMN", "COMMENT",
      "COMMIT", "COMPRESS", "CONNECT", "CONSTANT", "CRASH", "CREATE", "CURRENT", "CURRVAL",
      "CURSOR", "DATABASE", "DATA_BASE", "DATE", "DBA", "DEBUGOFF", "DEBUGON", "DECIMAL",
      "DECLARE", "DEFAULT", "DEFINITION", "DELAY", "DELETE", "DESC", "DIGITS", "DISPOSE",
      "DISTINCT", "DO", "DROP", "ELSE", "ELSIF", "END", "ENTRY", "EXCEPTION",
      "EXCEPTION_INIT", "EXCLUSIVE", "EXISTS", "EXIT", "FALSE", "FETCH", "FILE", "FLOAT",
      "FOR", "FORM", "FROM", "FUNCTION", "GENERIC", "GOTO", "GRANT", "GROUP", "HAVING",
      "IDENTIFIED", "IF", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INDEXES", "INDICATOR",
      "INITIAL", "INSERT", "INTEGER", "INTERFACE", "INTERSECT", "INTO", "IS", "LEVEL",
      "LIKE", "LIMITED", "LOCK", "LONG", "LOOP", "MAX", "MAXEXTENTS", "MIN", "MINUS",
      "MLSLABEL", "MOD", "MODE", "NATURAL", "NATURALN", "NEW", "NEXTVAL", "NOAUDIT",
      "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "NUMBER_BASE", "OF", "OFFLINE", "ON",
      "ONLINE", "OPEN", "OPTION", "OR", "ORDER", "OTHERS", "OUT", "PACKAGE", "PARTITION",
      "PCTFREE", "PLS_INTEGER", "POSITIVE", "POSITIVEN", "PRAGMA", "PRIOR", "PRIVATE",
      "PRIVILEGES", "PROCEDURE", "PUBLIC", "RAW", "RAISE", "RANGE", "REAL", "RECORD", "REF",
      "RELEASE", "REMR", "RENAME", "RESOURCE", "RETURN", "REVERSE", "REVOKE", "ROLLBACK",
      "ROW", "ROWID", "ROWLABEL", "ROWNUM", "ROWS", "ROWTYPE", "RUN", "SAVEPOINT", "SCHEMA",
      "SELECT", "SEPARATE", "SET", "SHARE", "SMALLINT", "SPACE", "SQL", "SQLCODE",
      "SQLERRM", "STATE", "STATEMENT", "STDDEV", "SUBTYPE", "SUCCESSFUL", "SUM", "SYNONYM",
      "SYSDATE", "TABAUTH", "TABLE", "TABLES", "TASK", "TERMINATE", "THEN", "TO", "TRIGGER",
      "TRUE", "TYPE", "UID", "UNION", "UNIQUE", "UPDATE", "USE", "USER", "VALIDATE",
      "VALUES", "VARCHAR", "VARCHAR2", "VARIANCE", "VIEW", "VIEWS", "WHEN", "WHENEVER",
      "WHERE", "WHILE", "WITH", "WORK", "WRITE", "XOR", "ADMIN", "CASCADE", "CONTENTS",
      "CONSTRAINT", "CONSTRAINTS", "DATAFILE", "DATAFILES", "DEFINE", "EXECUTE", "FOREIGN",
      "INCLUDING", "KEY", "PRIMARY", "REFERENCES", "REPLACE", "SEQUENCE", "SIZE", "START",
      "TABLESPACE"});
}

std::unique_ptr<TFountainParser> TPLSQLFountain::CreateParser() {
  return std::make_unique<TPLSQLFountainParser>(this);
}

void TPLSQLFountain::ForEachColor(const TColorVisitor& visit) {
  visit("Ank", ank_);
  visit("Comment", comment_);
  visit("Int", int_);
  visit("Str", str_);
  visit("Symbol", symbol_);
  TFountain::ForEachColor(visit);
}

// ---- parser ------------------------------------------------------------------

TPLSQLFountainParser::TPLSQLFountainParser(TPLSQLFountain* fountain)
    : TFountainParser(fountain, PLSQLMethodTable()), plsql_(fountain) {}

void TPLSQLFountainParser::InitMethodTable(TMethodTable& t) {
  TFountainParser::InitMethodTable(t);
  t.FirstByte['\''] = Proc(&TPLSQLFountainParser::StringProc);
  t.FirstByte['-'] = Proc(&TPLSQLFountainParser::MinusProc);
  // Letters, "_" and every byte from 0x81 to 0xFC start an identifier, so double-byte text is
  // lexed by the same proc and coloured as Ank.
  for (int c = 'A'; c <= 'Z'; ++c) t.FirstByte[c] = Proc(&TPLSQLFountainParser::SqlIdentProc);
  for (int c = 'a'; c <= 'z'; ++c) t.FirstByte[c] = Proc(&TPLSQLFountainParser::SqlIdentProc);
  t.FirstByte['_'] = Proc(&TPLSQLFountainParser::SqlIdentProc);
  for (int c = 0x81; c <= 0xFC; ++c) t.FirstByte[c] = Proc(&TPLSQLFountainParser::SqlIdentProc);
  // This must come after the 0x81 to 0xFC loop, because it takes 0xA0 back out of that range and
  // sends it to SymbolProc.
  t.FirstByte[0xA0] = Proc(&TPLSQLFountainParser::SymbolProc);
  // A ttIdent or ttSingleQuote token that is resumed as a continuation is handled by these procs,
  // not by the base ones.
  t.Continuation[ttIdent] = Proc(&TPLSQLFountainParser::SqlIdentProc);
  t.Continuation[ttSingleQuote] = Proc(&TPLSQLFountainParser::StringProc);
}

const TFountainParser::TMethodTable& TPLSQLFountainParser::PLSQLMethodTable() {
  // The table is built once, on first use, by a function-local static, and every parser of this
  // language then shares that one table.
  static const TMethodTable table = [] {
    TMethodTable t;
    InitMethodTable(t);
    return t;
  }();
  return table;
}

// Inside an open string a bracket's left text is string text, not the start
// of a comment; digits and TAB still take their own tokens.
void TPLSQLFountainParser::NormalTokenProc() {
  if (elementIndex_ == kInString) {
    RunFirstByte();
  } else {
    TFountainParser::NormalTokenProc();
  }
}

// A single-quoted string; two quotes in a row are one escaped quote. An
// unclosed string runs to the row's end and stays open for the next row.
void TPLSQLFountainParser::StringProc() {
  kind_ = ttSingleQuote;
  // When a string is resumed from the row before, continuing_ is set and cur_ already sits on
  // string text. Only a fresh start steps over the opening quote.
  if (elementIndex_ != kInString) {
    elementIndex_ = kInString;
    if (!continuing_) ++cur_;
  }
  for (;;) {
    const unsigned char c = Cur();
    // Returning here keeps elementIndex_ at kInString, so the next row starts inside the string.
    if (IsRowEnd(c)) return;
    if (c == '\'') {
      // In 'it''s' the first inner quote is followed by another quote, so both are skipped with
      // cur_ += 2 and the scan goes on. The last quote is followed by something else, which closes
      // the string and resets the index to 0.
      if (At(cur_ + 1) != '\'') {
        ++cur_;
        elementIndex_ = 0;
        return;
      }
      cur_ += 2;
    } else {
      StepChar();
    }
  }
}

void TPLSQLFountainParser::SymbolProc() {
  // Any byte that reaches SymbolProc while a string is open is treated as string text.
  if (elementIndex_ == kInString) {
    StringProc();
  } else {
    TFountainParser::SymbolProc();
  }
}

void TPLSQLFountainParser::MinusProc() {
  // "--" starts a comment only outside a string. A lone "-", or any "-" inside a string, goes to
  // SymbolProc, which resumes the string scan when a string is open.
  if (elementIndex_ != kInString && At(cur_ + 1) == '-') {
    CommentProc();
  } else {
    SymbolProc();
  }
}

void TPLSQLFountainParser::SqlIdentProc() {
  // A letter or lead byte inside an open string is string text, not the start of an identifier.
  if (elementIndex_ == kInString) {
    StringProc();
    return;
  }
  kind_ = ttIdent;
  for (;;) {
    const unsigned char c = Cur();
    if (IsSqlIdentByte(c)) {
      ++cur_;
    } else if (IsLeadByte(c) && IsTrailByte(At(cur_ + 1))) {
      cur_ += 2;
    } else {
      return;  // a lone lead byte first is taken alone by NextToken
    }
  }
}

// The text of a string continued from the row before has no quote in front,
// so it may look like a reserved word; it is still string text.
bool TPLSQLFountainParser::IsReserveWord() {
  return kind_ != ttSingleQuote && TFountainParser::IsReserveWord();
}

const TFountainColor* TPLSQLFountainParser::TokenToFountainColor() {
  // The reserved-word test runs before the switch, so a reserved ttIdent is coloured Reserve
  // rather than Ank.
  if (IsReserveWord()) return &plsql_->Reserve();
  switch (kind_) {
    case ttSymbol: return &plsql_->Symbol();
    case ttInteger: case ttFloat: return &plsql_->Int();
    // The colour is chosen from the bracket item this token matched, as recorded in tokenBracket_.
    case ttBracket: return BracketItemColor(*plsql_, tokenBracket_);
    case ttComment: return &plsql_->Comment();
    case ttReserve: return &plsql_->Reserve();
    case ttIdent: case ttDBSymbol: case ttDBDigit: case ttDBLatin: case ttDBHira:
    case ttDBKata: case ttDBKanji: case ttKanaSymbol: case ttKana:
      return &plsql_->Ank();
    case ttSingleQuote: return &plsql_->Str();
    // Any other kind, such as a TAB token, gets nullptr here.
    default: return nullptr;
  }
}

}  // namespace qv
