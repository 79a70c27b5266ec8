/*
 * Round-trips parsed trees through a binary image. EncodeTree turns a statement tree into a byte
 * string, and DecodeTree rebuilds it inside expression and statement factories the caller
 * supplies. SameTree, DumpTree and a second encoding then show that nothing was lost or reordered.
 * Further tests pin the exact bytes of a small image and of value records, round-trip very long
 * lists and chains and the deepest nesting the parser takes, and show that truncated, extended or
 * bit-flipped images yield null or a tree that passes IsWellFormedTree. TJParser's SaveTree and
 * LoadTree are tested against real files in a per-process temporary directory.
 */
#include "script/tree_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script/parser.h"
#include "script/tree_dump.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Scripts touching every node kind, value kind and link of the tree.
const char* const kCorpus[] = {
    "x = 1;",
    "var a = 1, b; static s = 0.5; global g = \"\u3042\";",
    "function f(a, b) { var c = a + b; return function (d) { return c * d; }; }",
    "class A extends B { var x = 1; function m(p) { return this.x + super.y; } y; }",
    "class C(D) { function C() { super; } }",
    "for (var i = 0; i < 10; i++) { if (i % 2) continue; else break; }",
    "for (;;) ; for (k in o) ; for (var k in o.p) ;",
    "@set @VERSION7 = 1; for (v in o) x += v;",
    "@set @SHORT_CIRCUIT = false; a || b && c;",
    "while (a) do b--; while (c); with (o) { m(1)[2]; }",
    "try { throw new E(1); } catch (e) { x = e; } finally { y = [1, 2, [3]]; }",
    "try x; catch y;",
    "switch (x) { case 1: case /a+b/gim: f(); break; default: g(); }",
    "o = {a, b: 2, \"c\": 3, 4: 5}; delete o.a; typeof o; void 0;",
    "x = 1 / 0; y = -1 / 0; z = NaN; w = null; t = true; u = 'str'; r = /\\/x/i;",
    "x = a ? b : c, d; ++a; --a; a++; a--; !a; ~a; -a; +a;",
    "a = b = c *= d /= e += f -= g %= h <<= i >>= j >>>= k &= l ^= m |= n;",
    "x = a << b >> c >>> d < e > f <= g >= h == i != j === k !== l & m ^ n | o;",
    "f = function named(x) { return named(x - 1); }; p.q.r(1, 2, 3);",
    "x = 2147483648; y = 1.25e-3; z = 0x7FFFFFFF;",
};

// The corpus is UTF-8 source text; fs::path widens it to UTF-16.
TJStatement* ParseCorpus(TJParser& parser, const char* source) {
  parser.SetSource(fs::path(source).u16string());
  // EXPECT rather than ASSERT lets the helper still return, and each caller asserts that the root
  // is not null.
  EXPECT_TRUE(parser.Parse()) << source;
  return parser.Root();
}

TEST(TreeFile, EncodeDecodeGivesTheIdenticalTree) {
  // Every corpus script gets three checks. The trees must match node for node, print the same, and
  // re-encode to the very same bytes, so encoding is deterministic and decoding drops nothing.
  for (const char* source : kCorpus) {
    TJParser parser;
    TJStatement* root = ParseCorpus(parser, source);
    ASSERT_NE(root, nullptr);
    std::string image = EncodeTree(root);
    ASSERT_FALSE(image.empty()) << source;
    // Fresh factories per script keep the decoded tree apart from the nodes the parser owns, so
    // SameTree compares two separate trees.
    TJExprFactory exprs;
    TJStatementFactory statements;
    TJStatement* back = DecodeTree(image, exprs, statements);
    ASSERT_NE(back, nullptr) << source;
    EXPECT_TRUE(SameTree(root, back)) << source;
    EXPECT_EQ(DumpTree(back), DumpTree(root)) << source;
    EXPECT_EQ(EncodeTree(back), image) << source;
  }
}

TEST(TreeFile, ExactBytesOfASmallTree) {
  TJParser parser;
  parser.SetSource(u"x = 1;");
  ASSERT_TRUE(parser.Parse());
  // The length is passed explicitly because the image holds zero bytes, which would end a plain C
  // string early.
  const std::string expected(
      "DADazeri\x12"
      "\x05\x01\x01\x00\x00\x00"          // program: sub1; line 1
      "\x03\x03\x01\x00\x00\x00"          // expression statement: expression; line 1
      "\x19\x08"                          // `=`: left, right
      "\x03\x15\x01\x00\x00\x00x"         // identifier "x"
      "\x05\x14\x01\x02\x01\x00\x00\x00",  // constant: integer 1
      38);
  EXPECT_EQ(EncodeTree(parser.Root()), expected);
}

TEST(TreeFile, ValueRecords) {
  TJParser parser;
  parser.SetSource(u"a = -1 / 0; b = /p/gi; c = 'q'; d = 0.5;");
  ASSERT_TRUE(parser.Parse());
  std::string image = EncodeTree(parser.Root());
  // Negative infinity: kind 8 with the flag 1; regexp: kind 11, flags "gi".
  EXPECT_NE(image.find(std::string("\x01\x08\x01\x00\x00\x00", 6)), std::string::npos);
  EXPECT_NE(image.find(std::string("\x03\x0B\x02gi\x00\x00\x00\x00\x00\x01\x00\x00\x00p", 15)), std::string::npos);
  EXPECT_NE(image.find(std::string("\x03\x04\x01\x00\x00\x00q", 7)), std::string::npos);
  EXPECT_NE(image.find(std::string("\x01\x03\x00\x00\x00\x00\x00\x00\xE0\x3F", 10)), std::string::npos);
}

TEST(TreeFile, LongListsAndChainsNeedNoDeepRecursion) {
  // The array literal gets 100000 elements, 0 followed by 99999 copies of a.
  std::string src = "x = [0";
  for (int i = 1; i < 100000; ++i) src += ",a";
  src += "]; y = a";
  // A chain as long as the parser takes (longer ones are "nesting too deep").
  for (int i = 1; i < 800; ++i) src += "+a";
  src += ";";
  TJParser parser;
  parser.SetSource(std::u16string(src.begin(), src.end()));
  // The program must parse first; the test then asks only that encoding and decoding manage lists
  // and chains this long.
  ASSERT_TRUE(parser.Parse());
  TJExprFactory exprs;
  TJStatementFactory statements;
  TJStatement* back = DecodeTree(EncodeTree(parser.Root()), exprs, statements);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SameTree(parser.Root(), back));
}

// Whatever nesting the parser accepts, a tree file can carry.
TEST(TreeFile, DeepestParsedTreesRoundTrip) {
  struct Unit {
    const char* open;
    const char* inner;
    const char* close;
  };
  // For each kind of nesting the depth starts at 1000 and drops by 25 until the parser accepts the
  // text. The first depth accepted is the deepest this test finds, and that tree must round-trip.
  for (Unit u : {Unit{"function f(){", "x;", "}"}, Unit{"if(a)", "x;", ""}, Unit{"x={a:", "1", "}"},
                 Unit{"x=[", "1", "]"}, Unit{"f(", "1", ")"}, Unit{"x=function(){return ", "1", ";}"}}) {
    bool parsed = false;
    for (int n = 1000; n > 0 && !parsed; n -= 25) {
      std::string src;
      for (int i = 0; i < n; ++i) src += u.open;
      src += u.inner;
      for (int i = 0; i < n; ++i) src += u.close;
      src += ";";
      TJParser parser;
      parser.SetSource(std::u16string(src.begin(), src.end()));
      try {
        // When Parse succeeds, parsed becomes true and the outer loop stops after this pass.
        parsed = parser.Parse();
      } catch (const std::exception&) {
        // A throw, such as the nesting-too-deep syntax error, only means this depth is too great,
        // so the next, shallower depth is tried.
        continue;
      }
      ASSERT_TRUE(parsed) << u.open << " " << n;
      TJExprFactory exprs;
      TJStatementFactory statements;
      TJStatement* back = DecodeTree(EncodeTree(parser.Root()), exprs, statements);
      ASSERT_NE(back, nullptr) << u.open << " " << n;
      EXPECT_TRUE(SameTree(parser.Root(), back));
    }
    // Fails only if no depth from 1000 down to 25 parsed at all.
    EXPECT_TRUE(parsed) << u.open;
  }
}

// The script covers functions, arrays, object literals, a conditional and a regexp, so damage can
// fall inside many kinds of record.
TEST(TreeFile, DamagedImagesAreRefused) {
  TJParser parser;
  parser.SetSource(u"function f(a) { return [a, {b: 1}]; } x = f(2) ? 'y' : /z/;");
  ASSERT_TRUE(parser.Parse());
  std::string image = EncodeTree(parser.Root());
  TJExprFactory exprs;
  TJStatementFactory statements;
  // Every proper prefix is incomplete.
  for (std::size_t n = 0; n < image.size(); ++n) {
    // Every prefix, from the empty string up to one byte short, must be refused.
    EXPECT_EQ(DecodeTree(image.substr(0, n), exprs, statements), nullptr) << n;
  }
  // A single trailing byte after a complete image is also refused, so the decoder must use up its
  // input exactly.
  EXPECT_EQ(DecodeTree(image + "x", exprs, statements), nullptr);
  std::string version = image;
  // Changing only the header byte at index 8 must make the image unreadable.
  version[8] = 17;
  EXPECT_EQ(DecodeTree(version, exprs, statements), nullptr);
  // Any single changed byte gives a refusal or a well-formed tree, never a crash.
  for (std::size_t i = 9; i < image.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = image;
      bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
      TJStatement* root = DecodeTree(bad, exprs, statements);
      if (root != nullptr) {
        EXPECT_TRUE(IsWellFormedTree(root));
      }
    }
  }
}

// Trees are built by hand here to reach shapes the parser never makes. Among them are an add with
// one operand, a constant with no value, a member access whose right side is not a name, a
// function with no body, an expression statement with no expression and a for statement with no
// parts. Only the first tree is well formed.
TEST(TreeFile, ShapeCheckRefusesMissingOperands) {
  TJExprFactory exprs;
  TJStatementFactory statements;
  // Wraps one expression in a program node holding a single expression statement, so each check
  // differs only in that expression.
  auto program = [&](TJExpr* e) {
    TJStatement* p = statements.New(skProgram, 1);
    p->Sub1 = statements.New(skExpression, 1, e);
    return p;
  };
  EXPECT_TRUE(IsWellFormedTree(program(exprs.New(ekAdd, exprs.NewIdentifier("a"), exprs.NewIdentifier("b")))));
  EXPECT_FALSE(IsWellFormedTree(program(exprs.New(ekAdd, exprs.NewIdentifier("a")))));
  EXPECT_FALSE(IsWellFormedTree(program(exprs.New(ekConstant))));
  EXPECT_FALSE(IsWellFormedTree(program(exprs.New(ekMember, exprs.NewIdentifier("a"), exprs.New(ekThis)))));
  EXPECT_FALSE(IsWellFormedTree(program(exprs.New(ekFunction))));
  EXPECT_FALSE(IsWellFormedTree(program(nullptr)));
  TJStatement* p = statements.New(skProgram, 1);
  p->Sub1 = statements.New(skFor, 1);
  EXPECT_FALSE(IsWellFormedTree(p));
}

class TreeFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adding the process id to the name keeps test processes that run at the same time out of each
    // other's directories.
    dir_ = fs::temp_directory_path() / ("qv_krc_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  // Removes the directory and everything in it, whether the test passed or failed.
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, const std::string& bytes) const {
    // Binary mode writes the bytes exactly as given, with no newline translation.
    std::ofstream(File(name), std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_F(TreeFileOnDisk, SaveThenLoad) {
  TJParser parser;
  parser.SetSource(u"function f() { return 1; } x = f();");
  ASSERT_TRUE(parser.Parse());
  ASSERT_TRUE(parser.SaveTree(File("a.krc")));
  // Exactly one entry must remain in the directory: the saved file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temp left
  TJParser loader;
  loader.SetSource(u"ignored;");
  // LoadTree replaces what SetSource set, so the source is empty afterwards.
  ASSERT_TRUE(loader.LoadTree(File("a.krc")));
  EXPECT_TRUE(loader.Source().empty());
  EXPECT_TRUE(SameTree(parser.Root(), loader.Root()));
  // The scope links of the loaded tree point into that tree itself, not into the parser the image
  // came from.
  EXPECT_EQ(loader.Root()->Sub1->Sub3, loader.Root());
}

TEST_F(TreeFileOnDisk, FailuresLeaveNoRoot) {
  TJParser parser;
  EXPECT_FALSE(parser.SaveTree(File("none.krc")));  // nothing parsed
  EXPECT_FALSE(fs::exists(File("none.krc")));
  parser.SetSource(u"x;");
  ASSERT_TRUE(parser.Parse());
  // Saving fails when the target's directory does not exist.
  EXPECT_FALSE(parser.SaveTree(File("no/such/dir/x.krc")));
  // Test files: wrong magic, a header with no tree, and an empty file.
  Write("magic.krc", "DADazerX\x12\x05\x01\x01\x00\x00\x00");
  Write("header.krc", "DADazeri\x12");
  Write("empty.krc", "");
  // After each failed load Root must be null, including after the missing file.
  for (const char* name : {"missing.krc", "magic.krc", "header.krc", "empty.krc"}) {
    EXPECT_FALSE(parser.LoadTree(File(name))) << name;
    EXPECT_EQ(parser.Root(), nullptr);
  }
  // A directory path must be refused as well.
  EXPECT_FALSE(parser.LoadTree(dir_.string()));  // a folder
}

}  // namespace
}  // namespace qv
