// Values, conversions, operator rules, tables, objects and scopes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "script/exceptions.h"
#include "script/factory.h"
#include "script/operators.h"
#include "script/scope.h"

namespace qv {
namespace {

// Short constructors keep the test tables compact.
TJValue I(int v) { return TJValue::Integer(v); }
TJValue D(double v) { return TJValue::Double(v); }
TJValue S(const char* v) { return TJValue::String(v); }

// Doubles print in their shortest form, so 0.1 + 0.2 shows as "0.3". The E form begins at 1e15 and
// 1e-6, while 15-digit integers and 0.00001 stay plain. Negative infinity prints as "-infinity".
TEST(Conversions, ToStringTable) {
  const std::pair<TJValue, const char*> cases[] = {
      {TJValue(), "undefined"}, {TJValue::Null(), "null"},       {I(-42), "-42"},
      {D(2), "2"},              {D(0.1 + 0.2), "0.3"},           {D(1.7e308), "1.7E308"},
      {D(1e-5), "0.00001"},     {D(1e-6), "1E-6"},               {D(123456789012345.0), "123456789012345"},
      {D(1e15), "1E15"},        {D(-2.5), "-2.5"},               {TJValue::Infinity(true), "-infinity"},
      {TJValue::NaN(), "NaN"},  {TJValue::Bool(false), "false"}, {S("t"), "t"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(ToString(v), text) << text;
}

// Doubles round half to even (2.5 to 2, 3.5 to 4, -2.5 to -2) and keep only the low 32 bits, so
// 2^32 + 1 becomes 1. Strings accept a 0x or $ hex prefix and surrounding spaces, but trailing
// text or a decimal point gives 0.
TEST(Conversions, ToIntegerRoundsHalfToEvenAndCutsTo32Bits) {
  const std::pair<TJValue, int32_t> cases[] = {
      {D(2.5), 2},          {D(3.5), 4},    {D(-2.5), -2},       {D(4294967297.0), 1},
      {S("0x10"), 16},      {S("$ff"), 255}, {S(" 12 "), 12},    {S("12px"), 0},
      {S("2.5"), 0},        {TJValue::Bool(true), 1}, {TJValue::NaN(), 0}, {TJValue::Null(), 0},
  };
  for (const auto& [v, n] : cases) EXPECT_EQ(ToInteger(v), n) << ToString(v);
}

TEST(Conversions, BooleanAndNumberLike) {
  // 0.4 and 0.5 count as false and 1.5 as true, which fits rounding half to even before the test;
  // NaN counts as true.
  EXPECT_FALSE(ToBoolean(D(0.4)));
  EXPECT_FALSE(ToBoolean(D(0.5)));
  EXPECT_TRUE(ToBoolean(D(1.5)));
  EXPECT_TRUE(ToBoolean(TJValue::NaN()));
  EXPECT_FALSE(ToBoolean(S("")));
  EXPECT_TRUE(IsNumberLike(S("1e3")));
  EXPECT_TRUE(IsNumberLike(S("0x1F")));
  EXPECT_FALSE(IsNumberLike(S("abc")));
  EXPECT_DOUBLE_EQ(ToDouble(S("0x10")), 16);
}

// One operator case: a bo* kind and its two operands.
struct OpCase {
  int kind;
  TJValue left, right;
  const char* result;  // string form, with its typeof in brackets
};

// Adding a string joins as text, while multiplying numeric strings gives a number. Infinities have
// an empty typeof name, and overflow gives infinity. -8 >> 1 shifts the 32-bit pattern with zero
// fill and gives 2147483644, and shift counts wrap at 32, so 1 << 33 is 2. boIntDiv truncates, so
// 7 by 2 is 3. Strict equality tells double 2 from integer 2, strings compare by text, so "10" is
// less than "9" is false, and || and && yield booleans.
TEST(Operators, BinaryTable) {
  const OpCase cases[] = {
      {boAdd, I(1), S("2"), "12[string]"},        {boMul, S("3"), S("4"), "12[number]"},
      {boMod, I(7), I(0), "NaN[number]"},         {boDiv, I(1), I(0), "infinity[]"},
      {boDiv, I(-1), I(0), "-infinity[]"},        {boDiv, I(0), I(0), "NaN[number]"},
      {boMul, D(1e300), D(-1e300), "-infinity[]"}, {boSub, D(-1e308), D(1e308), "-infinity[]"},
      {boShr, I(-8), I(1), "2147483644[number]"}, {boShl, I(1), I(33), "2[number]"},
      {boIntDiv, I(7), I(2), "3[number]"},        {boIntDiv, I(-7), I(0), "-infinity[]"},
      {boStrictEq, D(2), I(2), "false[boolean]"}, {boEq, D(2), I(2), "true[boolean]"},
      {boEq, S("1"), I(1), "true[boolean]"},      {boEq, S("abc"), I(0), "false[boolean]"},
      {boEq, TJValue::Null(), TJValue(), "true[boolean]"}, {boEq, TJValue::NaN(), TJValue::NaN(), "false[boolean]"},
      {boStrictNotEq, I(1), S("1"), "true[boolean]"}, {boLess, S("10"), S("9"), "false[boolean]"},
      {boLess, S("a"), S("b"), "true[boolean]"},   {boLess, TJValue::Infinity(true), I(5), "true[boolean]"},
      {boGreaterEq, TJValue::Infinity(false), TJValue::Infinity(true), "true[boolean]"},
      {boLess, I(5), TJValue::Infinity(false), "true[boolean]"},
      {boOr, I(0), S("a"), "true[boolean]"},       {boAnd, I(1), S(""), "false[boolean]"},
  };
  for (const auto& c : cases) {
    const TJValue r = BinaryOp(c.kind, c.left, c.right);
    EXPECT_EQ(ToString(r) + "[" + std::string(TypeOfName(r)) + "]", c.result)
        << c.kind << " " << ToString(c.left) << " " << ToString(c.right);
  }
}

// One failing operator case: the operands and the error name and message BinaryOp must throw.
struct ErrCase {
  int kind;
  TJValue left, right;
  const char* name;
  const char* message;
};

// An undefined operand raises ENameError with an empty message. NaN or infinity in arithmetic
// raises ETypeError naming both operand kinds. NaN cannot be compared even with itself.
TEST(Operators, ErrorsCarryNameAndMessage) {
  const ErrCase cases[] = {
      {boAdd, TJValue(), I(1), "ENameError", ""},
      {boAdd, TJValue::NaN(), I(1), "ETypeError", "vtNaN - vtInteger"},
      {boSub, I(1), TJValue::Infinity(false), "ETypeError", "vtInteger - vtInfinity"},
      {boLess, TJValue::NaN(), TJValue::NaN(), "ETypeError", "cannot compare \"NaN\""},
  };
  for (const auto& c : cases) {
    try {
      BinaryOp(c.kind, c.left, c.right);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EJThrow& e) {
      EXPECT_EQ(e.errorName(), c.name);
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // Bitwise not refuses infinity while unary minus flips its sign. Unary plus of "3.5" gives 0,
  // just as ToInteger gives 0 for "2.5".
  EXPECT_THROW(UnaryOp(uoBitNot, TJValue::Infinity(false)), EJThrow);
  EXPECT_EQ(ToString(UnaryOp(uoMinus, TJValue::Infinity(false))), "-infinity");
  EXPECT_EQ(ToString(UnaryOp(uoPlus, S("3.5"))), "0");
}

// Copies share one buffer. An append may extend that buffer only while the value's text still ends
// it; otherwise the text is copied.
TEST(Strings, AppendingKeepsValueSemantics) {
  TJValue a = S("ab");
  TJValue b = a;  // shares the buffer
  a.appendString("cd");
  TJValue c = b;
  c.appendString("XY");  // b's prefix is no longer the buffer's tail: copies
  EXPECT_EQ(a.str(), "abcd");
  EXPECT_EQ(b.str(), "ab");
  EXPECT_EQ(c.str(), "abXY");
  // The argument is the target's own text, and the result must still be that text twice.
  a.appendString(a.str());  // appending itself
  EXPECT_EQ(a.str(), "abcdabcd");
}

// Strings up to a few bytes live inside the value and longer ones in a shared
// buffer; every length around that boundary must behave the same.
TEST(Strings, ValueSemanticsAcrossTheInlineBoundary) {
  // The bases, 0, 3, 7, 8, 9 and 40 bytes long, and the pieces, 0, 1, 5 and 12 bytes, put both the
  // start and the result on each side of the inline limit.
  const std::string bases[] = {"", "abc", "abcdefg", "abcdefgh", "abcdefghi", std::string(40, 'x')};
  const std::string pieces[] = {"", "1", "12345", "123456789012"};
  for (const std::string& base : bases) {
    for (const std::string& piece : pieces) {
      SCOPED_TRACE(base + "+" + piece);
      TJValue a = TJValue::String(base);
      TJValue b = a;
      a.appendString(piece);
      TJValue c = b;
      c.appendString("Z");
      EXPECT_EQ(a.str(), base + piece);
      EXPECT_EQ(b.str(), base);
      EXPECT_EQ(c.str(), base + "Z");
      // From here on only the moved-to value is used, so moving must carry inline and shared text
      // alike.
      TJValue moved = std::move(a);
      moved.appendString(moved.str());  // appending itself
      EXPECT_EQ(moved.str(), base + piece + base + piece);
      // b must still equal a new string of the base after its sharers appended.
      EXPECT_TRUE(StrictEquals(b, TJValue::String(base)));
    }
  }
}

// a grows to 5020 bytes in place while b still shares the first 20.
TEST(Strings, LongTailAppendsInPlaceWithoutDisturbingSharers) {
  TJValue a = TJValue::String(std::string(20, 'a'));
  TJValue b = a;
  for (int i = 0; i < 1000; ++i) a.appendString("piece");
  EXPECT_EQ(a.str().size(), 20u + 5000u);
  EXPECT_EQ(b.str(), std::string(20, 'a'));
  // b no longer ends the buffer, so its append must copy rather than overwrite a's first piece.
  b.appendString("!");
  EXPECT_EQ(b.str(), std::string(20, 'a') + "!");
  // Confirms that a's text just past the shared 20 bytes is still its own.
  EXPECT_EQ(a.str().substr(20, 10), "piecepiece");
}

TEST(Hash, KeysComeOutByBucketThenName) {
  // A single character hashes to its code modulo the bucket count ('d' is 100). With two
  // characters, the first code shifted left by 2 is XORed with the second.
  EXPECT_EQ(TJHashBucket("d", 23), 100u % 23);
  EXPECT_EQ(TJHashBucket("ab", 23), ((97u << 2) ^ 98u) % 23);
  TJHash h(23);
  for (const char* k : {"zeta", "d", "alpha", "f", "beta"}) h.set(k, I(1));
  std::vector<std::string> keys = h.keys();
  // Checks that each neighbouring pair of keys is ordered by bucket, then by name within a bucket.
  for (size_t i = 1; i < keys.size(); ++i) {
    const auto a = TJHashBucket(keys[i - 1], 23), b = TJHashBucket(keys[i], 23);
    EXPECT_TRUE(a < b || (a == b && keys[i - 1] < keys[i]));
  }
  // remove reports whether the key was there, so a second removal returns false.
  EXPECT_TRUE(h.remove("d"));
  EXPECT_FALSE(h.remove("d"));
  for (int i = 0; i < 100; ++i) h.set("k" + std::to_string(i), I(i));  // indexed path
  ASSERT_NE(h.find("k77"), nullptr);
  EXPECT_EQ(h.find("k77")->asInt(), 77);
}

// Objects with the same keys share one key list; every change to one of
// them must stay its own.
TEST(Hash, TablesSharingKeysChangeIndependently) {
  // Tables given the same root that add the same keys in the same order share one key list, while
  // each keeps its own values.
  TJKeys* root = TJKeys::NewRoot();
  {
    TJHash a(23, root), b(23, root);
    for (TJHash* h : {&a, &b}) {
      h->set("x", I(1));
      h->set("y", I(2));
      h->set("z", I(3));
    }
    b.set("y", I(20));                  // a value: only b's
    EXPECT_EQ(a.find("y")->asInt(), 2);
    TJHash c = a;                       // a copy shares the keys too
    EXPECT_TRUE(b.remove("x"));         // the last key moves into the gap
    EXPECT_EQ(b.keyAt(0), "z");
    EXPECT_EQ(b.find("z")->asInt(), 3);
    EXPECT_EQ(a.keyAt(0), "x");
    EXPECT_EQ(c.size(), 3);
    a.set("w", I(4));
    EXPECT_FALSE(c.contains("w"));
    EXPECT_FALSE(b.contains("w"));
    EXPECT_TRUE(c.remove("z"));         // the newest key: back to the shorter list
    c.set("v", I(5));
    EXPECT_EQ(c.keys(), (std::vector<std::string>{"v", "x", "y"}));
    EXPECT_EQ(a.keys().size(), 4u);
    // Past the shared length the table keeps keys of its own (and an index).
    for (int i = 0; i < 40; ++i) a.set("k" + std::to_string(i), I(i));
    // The 4 keys a already had plus the 40 new ones make 44.
    EXPECT_EQ(a.size(), 44);
    EXPECT_EQ(a.find("k33")->asInt(), 33);
    EXPECT_TRUE(a.remove("k0"));
    // After k0 goes, the last key fills its gap, and lookup still finds k39.
    EXPECT_EQ(a.find("k39")->asInt(), 39);
    a.clear();
    EXPECT_EQ(a.size(), 0);
    a.set("y", I(7));
    EXPECT_EQ(a.find("y")->asInt(), 7);
  }
  // The root is released only after every table using it has gone out of scope.
  TJKeys::Release(root);  // LeakSanitizer checks that every list went
}

TEST(Objects, LiteralStorageGrowsAndObjectsOutliveTheirFactory) {
  TJValue kept;
  {
    TJObjectFactory f;
    // Built with room for 2 members; the six puts below must grow the storage.
    TJValue o = f.CreatePlain(2);
    for (int i = 0; i < 6; ++i) o.object()->PutMember("m" + std::to_string(i), I(i), nullptr);
    TJValue v;
    ASSERT_TRUE(o.object()->GetValue("m5", v));
    EXPECT_EQ(v.asInt(), 5);
    EXPECT_TRUE(o.object()->RemoveKey("m1"));
    // 6 members were added and one removed, leaving 5, and MemberNames also lists the 9 base
    // methods.
    EXPECT_EQ(o.object()->MemberNames().size(), 5u + 9u);  // members and base methods
    kept = f.CreatePlain(1);
    kept.object()->PutMember("a", I(1), nullptr);
  }
  kept.object()->PutMember("b", I(2), nullptr);  // the key lists outlive the factory
  EXPECT_TRUE(kept.object()->members().contains("b"));
  // Drops the last reference to the object made by the factory now gone.
  kept.clear();
}

TEST(Objects, MembersMethodsAndCaseInsensitiveProperties) {
  TJObjectFactory f;
  TJValue o = f.Create<TJObject>();
  o.object()->PutMember("x", I(1), nullptr);
  EXPECT_TRUE(o.object()->HasKey("x"));
  EXPECT_TRUE(o.object()->HasKey("toString"));  // a base method
  EXPECT_FALSE(o.object()->HasKey("X"));        // member names are case-sensitive
  TJValue out;
  // With true the missing member throws. The false call below must also fail with ENameError
  // naming the member.
  EXPECT_THROW(o.object()->GetMember("nope", true, out, nullptr), EJThrow);
  try {
    o.object()->GetMember("nope", false, out, nullptr);
  } catch (const EJThrow& e) {
    EXPECT_EQ(e.errorName(), "ENameError");
    EXPECT_EQ(e.message(), "nope");
  }
  EXPECT_EQ(o.object()->ToString(nullptr), "[object Object]");
}

// a and b point at each other and a also at itself, so no count reaches zero when the locals go.
TEST(Objects, CyclesAreFreedWhenTheFactoryClears) {
  TJObjectFactory f;
  {
    TJValue a = f.Create<TJObject>();
    TJValue b = f.Create<TJObject>();
    a.object()->PutMember("b", b, nullptr);
    b.object()->PutMember("a", a, nullptr);
    a.object()->PutMember("self", a, nullptr);
  }
  EXPECT_EQ(f.ObjectCount(), 2u);  // only the cycle keeps them
  f.Clear();
  EXPECT_EQ(f.ObjectCount(), 0u);  // LeakSanitizer checks the memory
}

TEST(Objects, PrototypeLoopIsRefused) {
  TJObjectFactory f;
  TJValue a = f.Create<TJObject>();
  a.object()->setClassName("A");
  TJValue b = f.Create<TJObject>();
  b.object()->setClassName("B");
  // Prototypes are set by class name: objects of class B look up missing members in a.
  EXPECT_TRUE(f.SetPrototype("B", a));
  EXPECT_FALSE(f.SetPrototype("A", b));  // A -> B -> A
  // An object cannot be its own prototype either.
  EXPECT_FALSE(f.SetPrototype("A", a));
  a.object()->PutMember("shared", I(5), nullptr);
  TJValue v;
  EXPECT_TRUE(b.object()->GetValue("shared", v));
  EXPECT_EQ(v.asInt(), 5);
  // Setting null detaches the prototype, and lookups through it then fail.
  EXPECT_TRUE(f.SetPrototype("B", TJValue::Null()));
  EXPECT_FALSE(b.object()->GetValue("shared", v));
}

TEST(Scopes, AssignmentFindsTheNameOrDefinesItInTheNamespace) {
  TJRootSymbolTable root;
  // Only the addresses of these two statics are used, as keys for a program and a function.
  static const char program = 0, fn = 0;
  auto ns = root.NewNamespace("__MAIN__", &program);
  auto table = root.DeclarationScope(&program, &fn);
  TJName x = TJIntern("x"), y = TJIntern("y");
  ns->DefineLocal(x, I(1));
  {
    // The activation exists only in this block; locals defined through it vanish with it.
    TJActivation call(table.get(), nullptr);
    call.ScopeAssign(x, I(2));  // found in the namespace
    call.ScopeAssign(y, I(3));  // new: goes to the namespace
    call.DefineLocal(TJIntern("local"), I(4));
    TJValue v;
    EXPECT_TRUE(table->Lookup(TJIntern("local"), v));  // its newest activation answers
  }
  TJValue v;
  ASSERT_TRUE(ns->Lookup(x, v));
  EXPECT_EQ(v.asInt(), 2);
  ASSERT_TRUE(ns->Lookup(y, v));
  EXPECT_EQ(v.asInt(), 3);
  EXPECT_FALSE(table->Lookup(TJIntern("local"), v));  // the activation is gone
  // Asking for a namespace that was never created throws instead of returning null.
  EXPECT_THROW(root.Namespace("nope"), EJThrow);
}

TEST(Scopes, WithObjectAnswersItsMembers) {
  TJObjectFactory f;
  TJValue o = f.Create<TJObject>();
  o.object()->PutMember("m", I(7), nullptr);
  // With no parent and an object, the scope answers lookups and assignments from that object's
  // members.
  TJLocalSymbolTable scope(nullptr, o.object());
  TJValue v;
  ASSERT_TRUE(scope.Lookup(TJIntern("m"), v));
  EXPECT_EQ(v.asInt(), 7);
  EXPECT_TRUE(scope.Assign(TJIntern("m"), I(8)));
  o.object()->GetMember("m", false, v, nullptr);
  EXPECT_EQ(v.asInt(), 8);
  // Assigning a name the object lacks returns false instead of adding it.
  EXPECT_FALSE(scope.Assign(TJIntern("other"), I(1)));
}

}  // namespace
}  // namespace qv
