/*
 * Parses script text with TJParser and checks the result as a compact text dump of the statement
 * tree, or as "line:message" of the syntax error it throws. Most tests go through Parsed: it sets
 * the UTF-16 source, parses, checks the tree's shape with IsWellFormedTree, then dumps the
 * statements under the program node. Parameterized suites feed it statements, expressions, @set
 * options, constant folding and syntax errors. The remaining tests walk the tree's links directly
 * and cover empty scripts, the nesting limit, expression functions and option reset. SetSource
 * must come before Parse, and Root is null whenever Parse returns false.
 */
#include "script/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "script/exceptions.h"
#include "script/tree_dump.h"
#include "script/tree_file.h"

namespace qv {
namespace {

// Widens each byte to one UTF-16 unit with no decoding, so it suits only ASCII text; the tests
// that need non-ASCII sources pass u"" literals instead.
std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The statements of a parsed program, or "line:message" of its syntax error.
std::string Parsed(const std::string& source) {
  // A new parser per call keeps every case independent of the ones before it.
  TJParser parser;
  parser.SetSource(U(source));
  try {
    if (!parser.Parse()) return "<none>";
    // The shape check runs on every tree these suites build, so each tree case also proves that no
    // node lacks an operand.
    EXPECT_TRUE(IsWellFormedTree(parser.Root())) << source;
    // Root is the program node, and dumping from its Sub1 prints only the statement chain, so "x =
    // 1;" gives "(= x 1);".
    return DumpTree(parser.Root()->Sub1);
  } catch (const EJSyntaxError& e) {
    return std::to_string(e.line()) + ":" + e.message();
  }
}

// One tree case: the script text and the dump Parsed must return for it.
struct ParseCase {
  const char* source;
  const char* tree;
};

// Holds no state; it only binds ParseCase as the parameter type so several suites can share one
// test body.
class ParserTree : public ::testing::TestWithParam<ParseCase> {};

// Streaming the source into the failure message shows which of the many instantiated cases broke.
TEST_P(ParserTree, BuildsTree) { EXPECT_EQ(Parsed(GetParam().source), GetParam().tree) << GetParam().source; }

// Parsing stops quietly at a stray closing brace or a const statement and keeps what came before.
// An else binds to the nearest if, missing for-clauses print as "-", a case with no statements has
// no body, and "class A(B)" means the same as "extends B".
INSTANTIATE_TEST_SUITE_P(
    Statements, ParserTree,
    ::testing::Values(
        ParseCase{"x = 1;", "(= x 1);"},
        ParseCase{";", ";"},
        ParseCase{"x = 1; } y = 2;", "(= x 1);"},  // the rest after a stray brace is ignored
        ParseCase{"x = 1; const y = 2;", "(= x 1);"},
        ParseCase{"if (a) b; else c;", "(if a b; c;)"},
        ParseCase{"if (a) if (b) c; else d;", "(if a (if b c; d;))"},
        ParseCase{"while (a) {b; c;}", "(while a {b; c;})"},
        ParseCase{"do x++; while (x < 3);", "(do (< x 3) (x++ x);)"},
        ParseCase{"with (o) f();", "(with o (call f);)"},
        ParseCase{"for (i = 0; i < 3; i++) {}", "(for (= i 0) (< i 3) (x++ i) {})"},
        ParseCase{"for (;;) break;", "(for - - - (break))"},
        ParseCase{"for (var i = 0, j; ; ) continue;", "(for (var (, (= i 0) j)) - - (continue))"},
        ParseCase{"for (var k in o) ;", "(for-in (var k) o ;)"},
        ParseCase{"for (o.k in p.q) x;", "(for-in (. o k) (. p q) x;)"},
        ParseCase{"function f(a, b) { return a + b; }", "(function f (a b) {(return (+ a b))})"},
        ParseCase{"function () { return; }", "(function - () {(return)})"},
        ParseCase{"var a = 1, b; static s = 0; global g;",
                  "(var (decl (a 1)) (decl b)) (static (decl (s 0))) (global (decl g))"},
        ParseCase{"try { x; } catch (e) { y; } finally { z; }", "(try {x;} (catch e {y;}) (finally {z;}))"},
        ParseCase{"try x; finally y;", "(try x; (finally y;))"},
        ParseCase{"try {} catch {}", "(try {} (catch {}))"},
        ParseCase{"throw \"e\";", "(throw \"e\")"},
        ParseCase{"switch (x) { case 1: a; break; case y + 1: default: b; }",
                  "(switch x (case 1 a; (break)) (case (+ y 1)) (case default b;))"},
        ParseCase{"switch (s) { case /ab+/: }", "(switch s (case /ab+/))"},
        ParseCase{"class A extends B { var x = 1; function m() {} y; static s; }",
                  "(class (A B) (var (decl (x 1))) (function m () {}) (decl y) (static (decl s)))"},
        ParseCase{"class A(B) {} class C {}", "(class (A B)) (class C)"},
        ParseCase{"return;", "(return)"}));

// The parser accepts a call closed by the wrong bracket, as in "a(1]". "typeof x + 1" applies
// typeof to the whole sum while "typeof(x)" covers only x. A named function expression also
// assigns itself to its name. Any expression, even "a + b", is taken as an assignment target.
// Binary operators of one level group from the left.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ParserTree,
    ::testing::Values(
        ParseCase{"a(1];", "(call a [1]);"},
        ParseCase{"a[1, 2); a();", "(call a [1 2]); (call a);"},
        ParseCase{"typeof x + 1;", "(typeof (+ x 1));"},
        ParseCase{"typeof(x) == \"x\";", "(== (typeof x) \"x\");"},
        ParseCase{"void 0; void(a), b;", "(void 0); (, (void a) b);"},
        ParseCase{"delete a.b, c;", "(delete (, (. a b) c));"},
        ParseCase{"[5]; [1, 2, 3]; [];", "(array [5]); (array [1 2 3]); (array);"},
        ParseCase{"o = {a, b: 2, \"s\": 3, 4: 5};",
                  "(= o (object [(prop a) (prop b 2) (prop \"s\" 3) (prop 4 5)]));"},
        ParseCase{"o = {};", "(= o (object));"},
        ParseCase{"a.b.c(1)[2];", "(call (method (. a b) c [1]) [2]);"},
        ParseCase{"o.delete(1); o.default;", "(method o delete [1]); (. o default);"},
        ParseCase{"super.m; super; this;", "(super. m); this; this;"},
        ParseCase{"new A(1, 2); new B; new C();", "(new A [1 2]); (new B); (new C);"},
        ParseCase{"f = function g(x) {};", "(= f (= g (function g (x) {})));"},
        ParseCase{"f = function () { return 1; };", "(= f (function - () {(return 1)}));"},
        ParseCase{"x = y ? 1 : 2, z;", "(, (= x (?: y 1 2)) z);"},
        ParseCase{"a ? b, c : d ? e : f;", "(?: a (, b c) (?: d e f));"},
        ParseCase{"a = b += c;", "(= a (+= b c));"},
        ParseCase{"a *= 1; a /= 1; a %= 1; a -= 1; a <<= 1; a >>= 1; a >>>= 1; a &= 1; a ^= 1; a |= 1;",
                  "(*= a 1); (/= a 1); (%= a 1); (-= a 1); (<<= a 1); (>>= a 1); (>>>= a 1); (&= a 1); "
                  "(^= a 1); (|= a 1);"},
        ParseCase{"a + b = 3;", "(= (+ a b) 3);"},
        ParseCase{"a || b && c | d ^ e & f == g < h << i + j * k;",
                  "(|| a (&& b (| c (^ d (& e (== f (< g (<< h (+ i (* j k))))))))));"},
        ParseCase{"a - b - c; a / b % c; a != b !== c; a <= b >= c; a >>> b >> c;",
                  "(- (- a b) c); (% (/ a b) c); (!== (!= a b) c); (>= (<= a b) c); (>> (>>> a b) c);"},
        ParseCase{"!a; !true; ~a; -a; +a; ++a; --a; a++; a--;",
                  "(! a); (! true); (~ a); (neg a); (pos a); (++x a); (--x a); (x++ a); (x-- a);"},
        ParseCase{"x = /ab+c/gi; y = a / b;", "(= x /ab+c/gi); (= y (/ a b));"},
        ParseCase{"x = NaN, true, false, null, 'q', 1.5;", "(, (, (, (, (, (= x NaN) true) false) null) \"q\") 1.5d);"}));

// Each @set directive dumps as two empty statements and affects only the code after it, so in the
// second case || stays short-circuit. SHORT_CIRCUIT false gives the ||all and &&all forms, and a
// nonzero VERSION7, here 3 & 1 = 1, turns for-in into for-in-values.
INSTANTIATE_TEST_SUITE_P(
    Options, ParserTree,
    ::testing::Values(
        ParseCase{"@set @SHORT_CIRCUIT = false; f() || g() && h();",
                  "; ; (||all (call f) (&&all (call g) (call h)));"},
        ParseCase{"f() || g(); @set @SHORT_CIRCUIT = 0;", "(|| (call f) (call g)); ; ;"},
        ParseCase{"@set @SHORT_CIRCUIT = 1; f() || g();", "; ; (|| (call f) (call g));"},
        ParseCase{"@set @VERSION7 = 3 & 1; for (k in o) ;", "; ; (for-in-values k o ;)"},
        ParseCase{"@set @VERSION7 = 0; for (k in o) ;", "; ; (for-in k o ;)"}));

// Constant folding applies the evaluator's operator rules.
INSTANTIATE_TEST_SUITE_P(
    Folding, ParserTree,
    ::testing::Values(
        ParseCase{"x = 1 + 2 * 3;", "(= x 7d);"},
        ParseCase{"x = \"a\" + 1 + 2;", "(= x \"a12\");"},
        ParseCase{"x = 1 / 0; y = -1 / 0; z = 0 / 0;", "(= x inf); (= y -inf); (= z NaN);"},
        ParseCase{"x = 7 % 0; y = 7 % 3;", "(= x NaN); (= y 1);"},
        ParseCase{"x = (1 + 1) === 2; y = (1 + 1) == 2;", "(= x false); (= y true);"},
        ParseCase{"x = -8 >> 1; y = 1 << 33; z = 6 & 3 | 8 ^ 1;", "(= x 2147483644); (= y 2); (= z 11);"},
        ParseCase{"x = -1; y = ~0; z = +2.5; w = -a;", "(= x -1); (= y -1); (= z 2.5d); (= w (neg a));"},
        ParseCase{"x = 0 || \"a\"; y = 1 < 2 && 0;", "(= x true); (= y false);"},
        ParseCase{"x = \"10\" < \"9\"; y = \"a\" < \"b\";", "(= x false); (= y true);"},
        ParseCase{"x = 1 + a + 2;", "(= x (+ (+ 1 a) 2));"}));

// One syntax error case: the script text and the "line:message" text Parsed must return for it.
struct ErrorCase {
  const char* source;
  const char* error;
};

// Holds no state; it binds ErrorCase as the parameter of the error suite.
class ParserError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParserError, ReportsLineAndText) { EXPECT_EQ(Parsed(GetParam().source), GetParam().error); }

INSTANTIATE_TEST_SUITE_P(
    Syntax, ParserError,
    ::testing::Values(
        ErrorCase{"x = 1", "1:Text(  )"},
        ErrorCase{"a;\n\nx = 1 y = 2;", "3:Text( y )"},
        ErrorCase{"a = 1;\nb = 2;\nc = ;", "3:Text( ; )"},
        ErrorCase{"1 = 2;", "1:Text( = )"},
        ErrorCase{"try {}", "1:not found catch-statement: Text(  )"},
        ErrorCase{"try {} x;", "1:not found catch-statement: Text( x )"},
        ErrorCase{"switch (x) { case : }", "1:need constant expression.: Text( : )"},
        ErrorCase{"switch (x) {}", "1:Text( } )"},
        ErrorCase{"switch (x) { default: default: }", "1:Text( default )"},
        ErrorCase{"[1,,2];", "1:Text( , )"},
        ErrorCase{"f(1,);", "1:Text( ) )"},
        ErrorCase{"function (a,) {}", "1:Text( ) )"},
        ErrorCase{"function f() x;", "1:Text( x )"},
        ErrorCase{"@set @X = \"s\";", "1:Text( ; )"},
        ErrorCase{"@set @X = y;", "1:Text( ; )"},
        ErrorCase{"@set @X = 1 + 1;", "1:Text( ; )"},  // the sum is a double
        ErrorCase{"@foo @X = 1;", "1:Text( foo )"},
        ErrorCase{"if (a)", "1:Text(  )"},
        ErrorCase{"a.1;", "1:Text( 1 )"},
        ErrorCase{"x = (1;", "1:Text( ; )"},
        ErrorCase{"x = [1);", "1:Text( ) )"},
        ErrorCase{"new 1;", "1:Text( 1 )"},
        ErrorCase{"o = {a: };", "1:Text( } )"},
        ErrorCase{"o = {default: 1};", "1:Text( default )"},
        ErrorCase{"class {}", "1:Text( { )"},
        ErrorCase{"class A { x }", "1:Text( } )"},
        ErrorCase{"for (x; y) z;", "1:Text( ) )"},
        ErrorCase{"for (in o) z;", "1:Text( in )"},
        ErrorCase{"do x; while (y)", "1:Text(  )"},
        ErrorCase{"x = 'a' +\n\n", "3:Text(  )"},
        ErrorCase{"{ function f() { class A {} } }", "1:Text( class )"},
        ErrorCase{"{ import x; }", "1:Text( import )"},
        ErrorCase{"x = \"\u3042\" + ;", "1:Text( ; )"}));

// None of these texts yields a statement: blank text, comments only, a leading stray brace, or a
// lone const statement. So Parse returns false and leaves Root null instead of building an empty
// program.
TEST(Parser, EmptyScriptsHaveNoRoot) {
  for (const char* src : {"", "  \n", "// note\n/* more */", "}", "const x;"}) {
    TJParser parser;
    parser.SetSource(U(src));
    EXPECT_FALSE(parser.Parse()) << src;
    EXPECT_EQ(parser.Root(), nullptr);
  }
}

// Each unit opens one more level without closing it, and 2000 repeats go past the parser's limit.
// Every kind of nesting, whether brackets, unary operators, object literals, conditionals, blocks,
// if, function or while, must end in the "nesting too deep" syntax error.
TEST(Parser, DeepNestingIsASyntaxError) {
  for (const char* unit : {"x=(", "x=[", "x=-", "x=!", "x={a:", "a=", "x?y:", "{", "if(a)", "function f(){", "while(a)"}) {
    std::string src;
    for (int i = 0; i < 2000; ++i) src += unit;
    EXPECT_NE(Parsed(src).find("nesting too deep"), std::string::npos) << unit;
  }
  // Ten parentheses stay within the limit, and grouping parentheses leave no node of their own in
  // the tree.
  EXPECT_EQ(Parsed("x = ((((((((((1))))))))));"), "(= x 1);");
}

// Folding NaN + 1 while parsing raises the same ETypeError and message that BinaryOp gives in the
// operator tests, as an EJThrow rather than a syntax error.
TEST(Parser, FoldingErrorIsTheOperatorsError) {
  TJParser parser;
  parser.SetSource(u"x = NaN + 1;");
  try {
    parser.Parse();
    FAIL() << "no error";
  } catch (const EJThrow& e) {
    EXPECT_EQ(e.errorName(), "ETypeError");
    EXPECT_EQ(e.message(), "vtNaN - vtInteger");
  }
}

// The statement links are checked here. Next and Previous chain statements in order, and Sub1 is
// the first child. Sub3 points to the enclosing scope: the program for f and for class K, f for
// the nested function, and K for its method. Line numbers start at 1.
TEST(Parser, StatementLinesAndScopes) {
  TJParser parser;
  parser.SetSource(u"a;\n\nif (b)\n  c;\nfunction f(p) {\n  return function () {};\n}\nclass K { function m() {} }");
  ASSERT_TRUE(parser.Parse());
  TJStatement* program = parser.Root();
  EXPECT_EQ(program->Kind, skProgram);
  EXPECT_EQ(program->Line, 1);
  TJStatement* a = program->Sub1;
  TJStatement* ifs = a->Next;
  TJStatement* f = ifs->Next;
  TJStatement* k = f->Next;
  EXPECT_EQ(a->Line, 1);
  EXPECT_EQ(ifs->Line, 3);
  EXPECT_EQ(ifs->Sub1->Line, 4);
  EXPECT_EQ(ifs->Previous, a);
  EXPECT_EQ(f->Line, 5);
  EXPECT_EQ(f->Sub3, program);
  // The body is followed by an implicit return of the empty expression.
  TJStatement* implicit = f->Sub2->Next;
  ASSERT_NE(implicit, nullptr);
  EXPECT_EQ(implicit->Kind, skReturn);
  // A line of -1 marks a statement with no source text behind it.
  EXPECT_EQ(implicit->Line, -1);
  EXPECT_EQ(implicit->Expression->Kind, ekEmpty);
  TJStatement* ret = f->Sub2->Sub1;
  EXPECT_EQ(ret->Line, 6);
  EXPECT_EQ(ret->Expression->Function->Sub3, f);
  EXPECT_EQ(k->Kind, skClass);
  EXPECT_EQ(k->Sub3, program);
  EXPECT_EQ(k->Sub1->Sub3, k);
}

// The name passed to Parse is kept as the expression of the program node, and the dump prints it
// back.
TEST(Parser, ModuleNameAndNonAsciiText) {
  TJParser parser;
  parser.SetSource(u"s = \"\u3042\u6F22\"; t = '\uFF71';");
  ASSERT_TRUE(parser.Parse("mod"));
  EXPECT_EQ(DumpExpr(parser.Root()->Expression), "mod");
  // Names and strings are kept in code page 932.
  EXPECT_EQ(parser.Root()->Sub1->Expression->Right->Value->str(), "\x82\xA0\x8A\xBF");
  EXPECT_EQ(parser.Root()->Sub1->Next->Expression->Right->Value->str(), "\xB1");
}

// ParseExpressionFunction wraps the text in an anonymous function that returns it. The function
// belongs to no scope (Sub3 is null), and neither a success nor a syntax error changes the program
// already parsed.
TEST(Parser, ExpressionFunctionLeavesTheProgramAlone) {
  TJParser parser;
  parser.SetSource(u"x = 1;");
  ASSERT_TRUE(parser.Parse());
  TJExpr* f = parser.ParseExpressionFunction(u"a + 1");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(DumpExpr(f), "(function - () {(return (+ a 1))})");
  EXPECT_EQ(f->Function->Sub3, nullptr);
  EXPECT_EQ(DumpTree(parser.Root()->Sub1), "(= x 1);");
  EXPECT_THROW(parser.ParseExpressionFunction(u"a +"), EJSyntaxError);
  EXPECT_EQ(DumpTree(parser.Root()->Sub1), "(= x 1);");
}

// A true option value is stored as 1. The next Parse clears every option, so Option then returns
// the default given, here -5.
TEST(Parser, OptionsResetOnEveryParse) {
  TJParser parser;
  parser.SetSource(u"@set @VERSION7 = true;");
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.Option("VERSION7"), 1);
  parser.SetSource(u"x;");
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.Option("VERSION7", -5), -5);
}

}  // namespace
}  // namespace qv
