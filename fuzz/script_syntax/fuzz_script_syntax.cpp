// libFuzzer target for the script lexer, parser and tree files.
// The first input byte picks the mode; the rest is the data:
//   even: script text (code page 932) -> tokens, parse, shape check, and a
//         tree-file round trip that must give the identical tree;
//   odd:  a tree-file image after the header -> decode, shape check, and
//         re-encoding must give the same tree again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/exceptions.h"
#include "script/lexer.h"
#include "script/parser.h"
#include "script/source_text.h"
#include "script/tree_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void LexAll(const std::u16string& text) {
  qv::TJLex lex;
  lex.SetSource(text);
  for (int n = 0; lex.Next(); ++n) {
    if (n % 7 == 3) {  // push-back must hand out the same token again
      int kind = lex.Token();
      lex.PushBack();
      Check(lex.Next() && lex.Token() == kind);
    }
  }
  Check(lex.Token() == qv::tkNone);
}

void ParseScript(std::string_view bytes) {
  std::u16string text = qv::WidenScriptText(bytes);
  LexAll(text);
  qv::TJParser parser;
  parser.SetSource(text);
  try {
    if (!parser.Parse()) return;
  } catch (const qv::EJException&) {
    return;  // syntax and folding errors are expected
  }
  Check(qv::IsWellFormedTree(parser.Root()));
  std::string image = qv::EncodeTree(parser.Root());
  Check(!image.empty());
  qv::TJExprFactory exprs;
  qv::TJStatementFactory statements;
  qv::TJStatement* back = qv::DecodeTree(image, exprs, statements);
  Check(back != nullptr && qv::SameTree(parser.Root(), back));
  try {
    parser.ParseExpressionFunction(text.substr(0, 64));
  } catch (const qv::EJException&) {
  }
}

void DecodeImage(std::string_view bytes) {
  std::string image(qv::kTreeFileMagic);
  image.push_back(static_cast<char>(qv::kTreeFileVersion));
  image.append(bytes);
  qv::TJExprFactory exprs;
  qv::TJStatementFactory statements;
  if (qv::TJStatement* root = qv::DecodeTree(image, exprs, statements)) {
    Check(qv::IsWellFormedTree(root));
    std::string again = qv::EncodeTree(root);
    Check(!again.empty());
    qv::TJExprFactory exprs2;
    qv::TJStatementFactory statements2;
    qv::TJStatement* back = qv::DecodeTree(again, exprs2, statements2);
    Check(back != nullptr && qv::SameTree(root, back));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    ParseScript(bytes);
  } else {
    DecodeImage(bytes);
  }
  return 0;
}
