// The array model: each operation runs as a script expression on the
// global array `a` of one engine, and on a vector of value codes. Sort
// comparators are module functions of the setup script; `reset(P, V, N)`
// before each sort sets the globals they read. `none()` gives undefined.
#include "array_model.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "script/engine.h"
#include "script/name.h"

namespace qv::arraymodel {

namespace {

using Codes = std::vector<int>;
// Value codes run from 0 to kValueCodes - 1: 0–9 are integers, 10–19 strings of one digit, 20–23
// strings "x0" to "x3", 24 is null, 25 undefined (none()) and 26–29 objects with an id from 0 to
// 3.
constexpr int kUndefinedCode = 25;
constexpr int kValueCodes = 30;

// ---- values ----

std::string ValueLiteral(int code) {
  // The script literal for a code. For example, 13 gives "\"3\"", 21 gives "\"x1\"" and 27 gives
  // "{id: 1}".
  if (code < 10) return std::to_string(code);
  if (code < 20) return "\"" + std::to_string(code - 10) + "\"";
  if (code < 24) return "\"x" + std::to_string(code - 20) + "\"";
  if (code == 24) return "null";
  if (code == kUndefinedCode) return "none()";
  return "{id: " + std::to_string(code - 26) + "}";
}

// The text join gives an element.
std::string ValueText(int code) {
  if (code < 10) return std::to_string(code);
  if (code < 20) return std::to_string(code - 10);
  if (code < 24) return "x" + std::to_string(code - 20);
  // Null and undefined join as empty text.
  if (code < 26) return std::string();
  return "[object Object]";
}

// The integer a sort without comparator orders by (texts that are not
// numbers, null, undefined and plain objects count as 0).
int Key(int code) {
  // A digit string counts as its number, so code 13 gives 3. The "x" strings, null, undefined and
  // objects all give 0.
  if (code < 10) return code;
  if (code < 20) return code - 10;
  return 0;
}

// An integer must have the kind vtInteger, so a string "3" never matches code 3. An object matches
// only if its class is "Object" and it has an integer id equal to code - 26.
bool Matches(const TJValue& v, int code) {
  if (code < 10) return v.kind() == vtInteger && v.asInt() == code;
  if (code < 24) return v.isString() && v.str() == ValueText(code);
  if (code == 24) return v.isNull();
  if (code == kUndefinedCode) return v.isUndefined();
  TJObject* o = v.object();
  if (!o || o->className() != "Object") return false;
  TJValue id;
  o->GetMember("id", false, id, nullptr);
  return id.kind() == vtInteger && id.asInt() == code - 26;
}

std::string Describe(const TJValue& v) {
  // The first code that matches decides the text. Otherwise the class name or the value's type
  // name is shown in angle brackets.
  for (int code = 0; code < kValueCodes; ++code)
    if (Matches(v, code)) return ValueLiteral(code);
  if (v.object()) return "<" + v.object()->className() + ">";
  return std::string("<") + TJValueTypeName(v.kind()) + ">";
}

std::string Describe(const Codes& codes) {
  std::string s = "[";
  for (size_t i = 0; i < codes.size(); ++i) s += (i ? ", " : "") + ValueLiteral(codes[i]);
  return s + "]";
}

// Comma-separated literals from index from onward, with no brackets, for use as an argument list.
std::string Literals(const std::vector<int>& codes, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < codes.size(); ++i) s += (i > from ? ", " : "") + ValueLiteral(codes[i]);
  return s;
}

// ---- comparators ----

// How the result of a sort with a comparator is checked.
enum class Effect {
  kOrders,     // the elements stably ordered by the comparator's order
  kShuffles,   // an inconsistent comparator: some permutation of the elements
  kResizes,    // changes the length on its first call: the sort stops there
  kMayThrow,   // throws on call N: then some permutation, else ordered
  kMayResize,  // writes, then pushes on call N: then stopped there, else ordered
  kRefused,    // not a function: "ETypeError" and nothing changes
};
enum class Order { kUp, kDown, kMod3, kSame };

// One sort comparator. change applies the comparator's own change of length to a copy of the
// model, using P (op.b) and V (the op's first value).
struct Comparator {
  const char* name;  // empty for a sort without comparator
  const char* body;  // the function's body; parameters x, y
  Effect effect;
  Order order;
  // What a resizing comparator does to the elements s (P, V from the op).
  std::function<void(Codes& s, int p, int v)> change;
};

// op.a modulo the table's size picks an entry. The nameless first entry sorts without a
// comparator. The last entry passes a string, so the sort is refused. The bodies share the setup
// globals: o is a one-shot flag, c a call counter, J the joined text at reset, and P, V, N the
// reset arguments.
const std::vector<Comparator>& Comparators() {
  static const std::vector<Comparator> table = {
      {"", "", Effect::kOrders, Order::kUp, {}},
      {"up", "return key(x) - key(y);", Effect::kOrders, Order::kUp, {}},
      {"down", "return key(y) - key(x);", Effect::kOrders, Order::kDown, {}},
      {"mod3", "return key(x) % 3 - key(y) % 3;", Effect::kOrders, Order::kMod3, {}},
      {"same", "return 0;", Effect::kOrders, Order::kSame, {}},
      {"always", "return 1;", Effect::kShuffles, Order::kSame, {}},
      {"cycle", "c++; return c % 3 - 1;", Effect::kShuffles, Order::kSame, {}},
      {"reads", "if (a.join() != J) throw \"moved\"; var n = a.length; return up(x, y);", Effect::kOrders,
       Order::kUp, {}},
      {"writes", "a[P % a.length] = V; return up(x, y);", Effect::kOrders, Order::kUp, {}},
      {"nestedPlain", "if (c++ < 3) a.sort(); return up(x, y);", Effect::kOrders, Order::kUp, {}},
      {"nestedDown", "if (o) { o = 0; a.sort(down); } return up(x, y);", Effect::kOrders, Order::kUp, {}},
      {"assignOnce", "if (o) { o = 0; a.assign(a.concat([]).reverse()); } return up(x, y);", Effect::kOrders,
       Order::kUp, {}},
      {"lengthOnce", "if (o) { o = 0; a.length = P; } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int p, int) { s.resize(static_cast<size_t>(p), kUndefinedCode); }},
      {"pushOnce", "if (o) { o = 0; a.push(V); } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int, int v) { s.push_back(v); }},
      {"popOnce", "if (o) { o = 0; a.pop(); } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int, int) { s.pop_back(); }},
      {"shiftOnce", "if (o) { o = 0; a.shift(); } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int, int) { s.erase(s.begin()); }},
      {"unshiftOnce", "if (o) { o = 0; a.unshift(V); } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int, int v) { s.insert(s.begin(), v); }},
      {"clearOnce", "if (o) { o = 0; a.clear(); } return up(x, y);", Effect::kResizes, Order::kUp,
       [](Codes& s, int, int) { s.clear(); }},
      {"throwAt", "if (++c == N) throw \"stop\"; return up(x, y);", Effect::kMayThrow, Order::kUp, {}},
      {"writeThrowAt", "a[P % a.length] = V; if (++c == N) throw \"stop\"; return up(x, y);",
       Effect::kMayThrow, Order::kUp, {}},
      {"writePushAt", "a[P % a.length] = V; if (++c == N) a.push(V); return up(x, y);", Effect::kMayResize,
       Order::kUp, [](Codes& s, int p, int v) {
         s[static_cast<size_t>(p) % s.size()] = v;
         s.push_back(v);
       }},
      {"\"up\"", "", Effect::kRefused, Order::kUp, {}},
  };
  return table;
}

std::string SetupScript() {
  // The globals and helpers every comparator reads. key maps undefined to 0 and turns anything
  // else into a number with v - 0. reset arms the one-shot flag and clears the counter before each
  // sort.
  std::string s =
      "var a = [], o = 0, c = 0, J = \"\", P = 0, V = 0, N = 0;\n"
      "function none() {}\n"
      "function key(v) { return typeof(v) == \"undefined\" ? 0 : v - 0; }\n"
      "function reset(p, v, n) { o = 1; c = 0; J = a.join(); P = p; V = v; N = n; return 0; }\n";
  // Only entries with a body become functions, so the nameless entry and the string entry add
  // nothing.
  for (const Comparator& cmp : Comparators())
    if (*cmp.body) s += std::string("function ") + cmp.name + "(x, y) { " + cmp.body + " }\n";
  return s;
}

int OrderKey(Order order, int code) {
  switch (order) {
    case Order::kUp: return Key(code);
    case Order::kDown: return -Key(code);
    case Order::kMod3: return Key(code) % 3;
    case Order::kSame: return 0;
  }
  return 0;
}

Codes Sorted(Codes s, Order order) {
  // stable_sort keeps equal keys in their old order. For example, mod3 leaves [4, 1] as it is,
  // since both keys are 1.
  std::stable_sort(s.begin(), s.end(), [order](int l, int r) { return OrderKey(order, l) < OrderKey(order, r); });
  return s;
}

// Compares as multisets: sorts both copies, then checks them for equality.
bool SameElements(Codes x, Codes y) {
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

// ---- scripts ----

int SortValue(const ArrayOp& op) { return op.values.empty() ? 0 : op.values[0]; }

std::string SortPrelude(const ArrayOp& op) {
  // reset(P, V, N) takes P from op.b, V from the op's first value (0 if none) and N from op.c.
  return "reset(" + std::to_string(op.b) + ", " + ValueLiteral(SortValue(op)) + ", " + std::to_string(op.c) + ")";
}

std::string SliceArgs(const ArrayOp& op) {
  // op.c is the number of arguments: none, only the start, or the start and the end.
  if (op.c <= 0) return "";
  if (op.c == 1) return std::to_string(op.a);
  return std::to_string(op.a) + ", " + std::to_string(op.b);
}

std::string SpliceArgs(const ArrayOp& op) {
  std::string s = SliceArgs(op);
  // Values to insert are passed only after both bounds.
  if (op.c >= 2 && !op.values.empty()) s += ", " + Literals(op.values);
  return s;
}

std::string ConcatArgs(const ArrayOp& op) {
  // An optional empty array, then the first op.a values as one array literal, then the rest one by
  // one. For example, values {1, 2, 3} with a = 2 and b = 1 give "[], [1, 2], 3".
  std::vector<std::string> args;
  if (op.b) args.push_back("[]");
  const size_t grouped = std::min(static_cast<size_t>(std::max(op.a, 0)), op.values.size());
  if (grouped) args.push_back("[" + Literals(Codes(op.values.begin(), op.values.begin() + grouped)) + "]");
  for (size_t i = grouped; i < op.values.size(); ++i) args.push_back(ValueLiteral(op.values[i]));
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i];
  return s;
}

const char* const kSeparators[] = {",", "", "-", "ab"};

// A negative op.a passes no separator, which the model treats as ",".
std::string JoinArgs(const ArrayOp& op) { return op.a < 0 ? "" : std::string("\"") + kSeparators[op.a % 4] + "\""; }

std::string SortArgs(const ArrayOp& op) {
  const auto& table = Comparators();
  return table[static_cast<size_t>(op.a) % table.size()].name;
}

// The expression an operation runs.
std::string Script(const ArrayOp& op) {
  // Only kWrite uses first. An op without values writes undefined.
  const std::string first = ValueLiteral(op.values.empty() ? kUndefinedCode : op.values[0]);
  switch (op.kind) {
    case ArrayOp::kPush: return "a.push(" + Literals(op.values) + ")";
    case ArrayOp::kPop: return "a.pop()";
    case ArrayOp::kShift: return "a.shift()";
    case ArrayOp::kUnshift: return "a.unshift(" + Literals(op.values) + ")";
    case ArrayOp::kAdd: return "a.add(" + Literals(op.values) + ")";
    case ArrayOp::kSplice: return "a.splice(" + SpliceArgs(op) + ")";
    case ArrayOp::kReverse: return "a.reverse()";
    case ArrayOp::kJoin: return "a.join(" + JoinArgs(op) + ")";
    case ArrayOp::kSlice: return "a.slice(" + SliceArgs(op) + ")";
    case ArrayOp::kConcat: return "a.concat(" + ConcatArgs(op) + ")";
    case ArrayOp::kWrite: return "a[" + std::to_string(op.a) + "] = " + first;
    case ArrayOp::kRead: return "a[" + std::to_string(op.a) + "]";
    // op.b adds ".5", which makes the new length fractional.
    case ArrayOp::kSetLength: return "a.length = " + std::to_string(op.a) + (op.b ? ".5" : "");
    case ArrayOp::kDelete: return "a.delete(" + std::to_string(op.a) + ")";
    case ArrayOp::kClear: return "a.clear()";
    // op.a passes the number 5 in place of an array.
    case ArrayOp::kAssign: return op.a ? "a.assign(5)" : "a.assign([" + Literals(op.values) + "])";
    case ArrayOp::kSort: return "a.sort(" + SortArgs(op) + ")";
    case ArrayOp::kKindCount: break;
  }
  return "0";
}

// ---- expected results ----

// What an operation should give back.
struct Expected {
  // How the result is checked: a value code, an integer, a text, the array a itself, a new array
  // with given elements, or an error name.
  enum Kind { kCode, kInt, kText, kSelf, kArray, kError } kind = kCode;
  int n = kUndefinedCode;  // kCode: a value code; kInt: the integer
  std::string text;        // kText: the string; kError: the error name
  Codes codes;             // kArray: the elements of a new array
};

Expected Code(int c) { return {Expected::kCode, c, {}, {}}; }
Expected Int(int n) { return {Expected::kInt, n, {}, {}}; }
Expected Self() { return {Expected::kSelf, 0, {}, {}}; }
Expected Error(const char* name) { return {Expected::kError, 0, name, {}}; }
Expected Array(Codes codes) { return {Expected::kArray, 0, {}, std::move(codes)}; }

// Clamps both ends to the array. If from is not below to, the result is empty.
Codes Range(const Codes& s, long long from, long long to) {
  from = std::max(0LL, from);
  to = std::min(to, static_cast<long long>(s.size()));
  return from < to ? Codes(s.begin() + from, s.begin() + to) : Codes();
}

Expected ModelSplice(Codes& s, const ArrayOp& op) {
  // With fewer than two arguments nothing is removed and the result is undefined. A negative start
  // counts from the end once, and a negative count counts as 0. For example, with 5 elements, a =
  // -2 and b = 3 give start 3, and 3 + 3 > 5 raises EIndexError with the array unchanged.
  if (op.c < 2) return Code(kUndefinedCode);
  const long long n = static_cast<long long>(s.size());
  long long start = op.a < 0 ? op.a + n : op.a;
  const long long count = std::max(0, op.b);
  if (start < 0 || start > n || start + count > n) return Error("EIndexError");
  Codes removed = Range(s, start, start + count);
  s.erase(s.begin() + start, s.begin() + start + count);
  s.insert(s.begin() + start, op.values.begin(), op.values.end());
  return Array(removed);
}

Expected ModelSlice(const Codes& s, const ArrayOp& op) {
  const long long n = static_cast<long long>(s.size());
  // Negative bounds count from the end once, then Range clamps them. For example, with 4 elements,
  // a = -1 and b = 10 give start 3 and end 10, clamped to 4, so one element.
  long long start = op.c >= 1 ? op.a : 0;
  long long end = op.c >= 2 ? op.b : n;
  if (start < 0) start += n;
  if (end < 0) end += n;
  return Array(Range(s, start, end));
}

Expected ModelConcat(const Codes& s, const ArrayOp& op) {
  Codes out = s;  // an empty [] adds nothing; the grouped values and the rest come in order
  out.insert(out.end(), op.values.begin(), op.values.end());
  return Array(out);
}

Expected ModelJoin(const Codes& s, const ArrayOp& op) {
  const std::string sep = op.a < 0 ? "," : kSeparators[op.a % 4];
  Expected e{Expected::kText, 0, {}, {}};
  for (size_t i = 0; i < s.size(); ++i) e.text += (i ? sep : "") + ValueText(s[i]);
  return e;
}

Expected ModelIndex(Codes& s, const ArrayOp& op, bool write) {
  if (op.a < 0) return Error("EIndexError");
  // An index past the end grows the array with undefined, for a read as well as a write. For
  // example, reading a[4] from 2 elements leaves 5 elements and gives undefined.
  if (static_cast<size_t>(op.a) >= s.size()) s.resize(static_cast<size_t>(op.a) + 1, kUndefinedCode);
  if (!write) return Code(s[static_cast<size_t>(op.a)]);
  const int v = op.values.empty() ? kUndefinedCode : op.values[0];
  s[static_cast<size_t>(op.a)] = v;
  return Code(v);
}

Expected ModelTake(Codes& s, bool front) {
  if (s.empty()) return Code(kUndefinedCode);
  const auto at = front ? s.begin() : s.end() - 1;
  const int v = *at;
  s.erase(at);
  return Code(v);
}

// Applies an operation other than sort to the model; its expected result.
Expected Apply(Codes& s, const ArrayOp& op) {
  switch (op.kind) {
    case ArrayOp::kPush:
      // push returns the new length. unshift, reverse, delete, clear and assign return the array
      // itself. add returns the index of its last value, or undefined when no value is given.
      s.insert(s.end(), op.values.begin(), op.values.end());
      return Int(static_cast<int>(s.size()));
    case ArrayOp::kPop: return ModelTake(s, false);
    case ArrayOp::kShift: return ModelTake(s, true);
    case ArrayOp::kUnshift: s.insert(s.begin(), op.values.begin(), op.values.end()); return Self();
    case ArrayOp::kAdd:
      if (op.values.empty()) return Code(kUndefinedCode);
      s.insert(s.end(), op.values.begin(), op.values.end());
      return Int(static_cast<int>(s.size()) - 1);
    case ArrayOp::kSplice: return ModelSplice(s, op);
    case ArrayOp::kReverse: std::reverse(s.begin(), s.end()); return Self();
    case ArrayOp::kJoin: return ModelJoin(s, op);
    case ArrayOp::kSlice: return ModelSlice(s, op);
    case ArrayOp::kConcat: return ModelConcat(s, op);
    case ArrayOp::kWrite: return ModelIndex(s, op, true);
    case ArrayOp::kRead: return ModelIndex(s, op, false);
    case ArrayOp::kSetLength:
      // A fractional or negative length raises ERangeError and leaves the array as it was.
      if (op.b || op.a < 0) return Error("ERangeError");
      s.resize(static_cast<size_t>(op.a), kUndefinedCode);
      return Int(op.a);
    case ArrayOp::kDelete:
      if (op.a < 0 || static_cast<size_t>(op.a) >= s.size()) return Error("EIndexError");
      s.erase(s.begin() + op.a);
      return Self();
    case ArrayOp::kClear: s.clear(); return Self();
    case ArrayOp::kAssign:
      if (op.a) return Error("ETypeError");
      s = op.values;
      return Self();
    case ArrayOp::kSort:
    case ArrayOp::kKindCount: break;
  }
  return Code(kUndefinedCode);
}

// ---- the engine side ----

struct Outcome {
  TJValue value;
  std::string error;  // the error name when the expression threw
};

// One engine with the global array a. Its stdout and stderr are collected in output_. It is ready
// only if the setup script compiled and ran, printed nothing, and left a as an object.
class Runner {
 public:
  Runner() {
    engine_.hooks().onStdout = [this](std::string_view t) { output_ += t; };
    engine_.hooks().onStderr = [this](std::string_view t) { output_ += t; };
    ready_ = engine_.Compile(SetupScript());
    if (ready_) engine_.Run();
    ready_ = ready_ && output_.empty() && Array();
  }
  bool ready() const { return ready_; }
  const std::string& output() const { return output_; }

  Outcome Execute(const std::string& code) {
    Outcome o;
    try {
      o.value = engine_.EvaluateCode(code, nullptr);
    } catch (const EJException& e) {
      // A nameless error is given a non-empty text of its own, so it still counts as an error and
      // never equals an expected name.
      o.error = e.errorName().empty() ? "(no name) " + e.message() : e.errorName();
    }
    return o;
  }

  TJObject* Array() {
    TJValue v;
    // Null when there is no scope, no global a, or a is not an object.
    if (!engine_.scope() || !engine_.scope()->Lookup(TJIntern("a"), v)) return nullptr;
    return v.object();
  }

  // The array's elements as the engine holds them, against the model.
  std::string CompareArray(const Codes& want) {
    TJObject* a = Array();
    if (!a) return "the array is gone";
    return CompareElements(*a, want, "array");
  }

  // Builds the engine-side text of every element even when a difference is found early, so the
  // message shows the whole array. Returns empty when the length and all elements match.
  static std::string CompareElements(TJObject& a, const Codes& want, const char* what) {
    const int n = a.GetLength();
    bool same = n == static_cast<int>(want.size());
    std::string got = "[";
    for (int i = 0; i < n; ++i) {
      TJValue v;
      a.GetItem(i, v);
      if (same && !Matches(v, want[static_cast<size_t>(i)])) same = false;
      got += (i ? ", " : "") + Describe(v);
    }
    got += "]";
    if (same) return {};
    return std::string(what) + " is " + got + ", model " + Describe(want);
  }

 private:
  TJEngine engine_;
  std::string output_;
  bool ready_ = false;
};

std::string CompareResult(Runner& runner, const Expected& want, const Outcome& got) {
  // An expected error must come with exactly that name. Any other outcome, a value or a different
  // error, is reported.
  if (want.kind == Expected::kError) {
    if (got.error == want.text) return {};
    return "expected error " + want.text + ", got " + (got.error.empty() ? Describe(got.value) : got.error);
  }
  if (!got.error.empty()) return "unexpected error " + got.error;
  switch (want.kind) {
    case Expected::kCode:
      return Matches(got.value, want.n) ? "" : "result " + Describe(got.value) + ", model " + ValueLiteral(want.n);
    case Expected::kInt:
      return got.value.kind() == vtInteger && got.value.asInt() == want.n
                 ? ""
                 : "result " + Describe(got.value) + ", model " + std::to_string(want.n);
    case Expected::kText:
      return got.value.isString() && got.value.str() == want.text
                 ? ""
                 : "result " + Describe(got.value) + ", model \"" + want.text + "\"";
    // kSelf needs the very object held in a. kArray needs a different object of class "Array".
    case Expected::kSelf: return got.value.object() == runner.Array() ? "" : "result is not the array";
    case Expected::kArray: {
      TJObject* o = got.value.object();
      if (!o || o->className() != "Array") return "result " + Describe(got.value) + ", model a new array";
      if (o == runner.Array()) return "result is the array itself, model a new array";
      return Runner::CompareElements(*o, want.codes, "result");
    }
    case Expected::kError: break;
  }
  return {};
}

// A sort: the comparator decides which results are right (see Effect).
std::string SortStep(Runner& runner, Codes& s, const ArrayOp& op) {
  const auto& table = Comparators();
  const Comparator& cmp = table[static_cast<size_t>(op.a) % table.size()];
  if (*cmp.body) {
    const Outcome reset = runner.Execute(SortPrelude(op));
    if (!reset.error.empty()) return "reset failed: " + reset.error;
  }
  const Outcome got = runner.Execute(Script(op));
  if (cmp.effect == Effect::kRefused) return CompareResult(runner, Error("ETypeError"), got);
  const Codes before = s;
  const Codes ordered = Sorted(before, cmp.order);
  Codes changed = before;
  // The comparator, and so its change, runs only with two or more elements.
  if (cmp.change && before.size() >= 2) cmp.change(changed, op.b, SortValue(op));
  // A comparator runs only when there are two elements or more.
  const bool calls = before.size() >= 2;
  const bool threw = !got.error.empty();
  std::string result = threw ? std::string() : CompareResult(runner, Self(), got);
  // Only a comparator that may throw, once it has been called, may end the sort with "EThrow". Any
  // other error is a failure.
  if (threw && !(cmp.effect == Effect::kMayThrow && calls && got.error == "EThrow"))
    return "unexpected error " + got.error;
  if (!result.empty()) return result;
  // With fewer than two elements the array stays as it was. kResizes keeps the order when the
  // change kept the length, for example when lengthOnce's P equals the size. Otherwise the sort
  // stops with the changed array. kMayResize cannot know whether call N came, so it accepts the
  // order if the engine holds it, and the change otherwise.
  if (!calls) s = before;
  else if (cmp.effect == Effect::kOrders) s = ordered;
  else if (cmp.effect == Effect::kResizes) s = changed.size() == before.size() ? ordered : changed;
  else if (cmp.effect == Effect::kMayResize) s = runner.CompareArray(ordered).empty() ? ordered : changed;
  else if (cmp.effect == Effect::kMayThrow && !threw) s = ordered;
  else {
    // Some permutation of the elements: whatever the engine holds, if it is one.
    TJObject* a = runner.Array();
    if (!a || a->GetLength() != static_cast<int>(before.size())) return "length changed by the sort";
    Codes held;
    for (int i = 0; i < a->GetLength(); ++i) {
      TJValue v;
      a->GetItem(i, v);
      int code = 0;
      while (code < kValueCodes && !Matches(v, code)) ++code;
      held.push_back(code);
    }
    if (!SameElements(held, before)) return "elements lost or doubled: " + runner.CompareArray(before);
    s = held;
  }
  return {};
}

std::string Step(Runner& runner, Codes& s, const ArrayOp& op) {
  // The script runs before Apply changes the model, so both start from the same array.
  if (op.kind == ArrayOp::kSort) return SortStep(runner, s, op);
  const Outcome got = runner.Execute(Script(op));
  const Expected want = Apply(s, op);
  return CompareResult(runner, want, got);
}

std::string ScriptOf(const ArrayOp& op) {
  // The text shown in reports and test cases includes the reset call the sort needs.
  if (op.kind == ArrayOp::kSort && *Comparators()[static_cast<size_t>(op.a) % Comparators().size()].body)
    return SortPrelude(op) + "; " + Script(op) + ";";
  return Script(op) + ";";
}

// ---- decoding ----

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  // Past the end Next gives 0, so an op cut short by the data still decodes fully.
  int Next() { return at_ < size_ ? data_[at_++] : 0; }
  // A number from lo to hi.
  int Between(int lo, int hi) { return lo + Next() % (hi - lo + 1); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::vector<int> DecodeValues(Bytes& in, int most) {
  // The count is from 0 to most, and each value is a byte modulo the number of codes.
  std::vector<int> values(static_cast<size_t>(in.Between(0, most)));
  for (int& v : values) v = in.Next() % kValueCodes;
  return values;
}

ArrayOp DecodeOp(Bytes& in) {
  ArrayOp op;
  // Sorts come four times as often as the other kinds.
  const int kind = in.Next() % (ArrayOp::kKindCount + 3);
  op.kind = kind >= ArrayOp::kKindCount ? ArrayOp::kSort : static_cast<ArrayOp::Kind>(kind);
  switch (op.kind) {
    case ArrayOp::kPush:
    case ArrayOp::kUnshift:
    case ArrayOp::kAdd: op.values = DecodeValues(in, 3); break;
    case ArrayOp::kSplice:
    case ArrayOp::kSlice:
      // One time in three op.c is 0 or 1. Otherwise it is 2.
      op.c = in.Between(0, 2) == 0 ? in.Between(0, 1) : 2;  // mostly both bounds
      op.a = in.Between(-12, 20);
      op.b = in.Between(-4, 12);
      if (op.kind == ArrayOp::kSplice) op.values = DecodeValues(in, 3);
      break;
    case ArrayOp::kJoin: op.a = in.Between(-1, 3); break;
    case ArrayOp::kConcat:
      op.values = DecodeValues(in, 4);
      op.a = in.Between(0, 4);
      op.b = in.Between(0, 1);
      break;
    case ArrayOp::kWrite:
    case ArrayOp::kRead:
      op.a = in.Between(-2, 24);
      if (op.kind == ArrayOp::kWrite) op.values = {in.Next() % kValueCodes};
      break;
    case ArrayOp::kSetLength:
      op.a = in.Between(-2, 24);
      op.b = in.Between(0, 15) == 0;
      break;
    case ArrayOp::kDelete: op.a = in.Between(-2, 12); break;
    case ArrayOp::kAssign:
      op.a = in.Between(0, 15) == 0;
      op.values = DecodeValues(in, 8);
      break;
    case ArrayOp::kSort:
      // The byte picks the comparator directly, with the same modulo as SortArgs.
      op.a = in.Next() % static_cast<int>(Comparators().size());
      op.b = in.Between(0, 20);
      op.c = in.Between(1, 12);
      op.values = {in.Next() % kValueCodes};
      break;
    default: break;
  }
  return op;
}

// Indexed by op.kind, so the order of the names follows the enumerators of ArrayOp::Kind.
const char* const kKindNames[] = {"kPush",    "kPop",      "kShift",     "kUnshift", "kAdd",   "kSplice",
                                  "kReverse", "kJoin",     "kSlice",     "kConcat",  "kWrite", "kRead",
                                  "kSetLength", "kDelete", "kClear",     "kAssign",  "kSort"};

// Prints an op as an aggregate initializer: kind, a, b, c and the value codes.
std::string Initializer(const ArrayOp& op) {
  std::ostringstream s;
  s << "{ArrayOp::" << kKindNames[op.kind] << ", " << op.a << ", " << op.b << ", " << op.c << ", {";
  for (size_t i = 0; i < op.values.size(); ++i) s << (i ? ", " : "") << op.values[i];
  s << "}}";
  return s.str();
}

// Each call runs the ops on a fresh engine from the start.
bool Disagrees(const std::vector<ArrayOp>& ops) { return !RunArrayModel(ops).agreed; }

}  // namespace

std::vector<ArrayOp> DecodeArrayOps(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  std::vector<ArrayOp> ops;
  while (!in.Empty()) ops.push_back(DecodeOp(in));
  return ops;
}

// A fresh Runner and an empty model each time. After each step the whole array must match the
// model and nothing may have been printed. The first difference ends the run with its step index
// and the op's script.
ArrayModelReport RunArrayModel(const std::vector<ArrayOp>& ops) {
  ArrayModelReport report;
  Runner runner;
  if (!runner.ready()) {
    report.agreed = false;
    report.difference = "the setup script failed: " + runner.output();
    return report;
  }
  Codes model;
  for (size_t i = 0; i < ops.size(); ++i) {
    std::string difference = Step(runner, model, ops[i]);
    if (difference.empty()) difference = runner.CompareArray(model);
    if (difference.empty() && !runner.output().empty()) difference = "output: " + runner.output();
    if (!difference.empty()) {
      report.agreed = false;
      report.step = i;
      report.difference = ScriptOf(ops[i]) + " -> " + difference;
      return report;
    }
  }
  return report;
}

std::vector<ArrayOp> ShrinkArrayOps(std::vector<ArrayOp> ops) {
  // Ops after the failing step are dropped first.
  ops.resize(RunArrayModel(ops).step + 1);
  // Drop runs of operations, long ones first, while the list still disagrees.
  for (size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
    for (size_t at = 0; at + chunk <= ops.size();) {
      std::vector<ArrayOp> shorter = ops;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at),
                    shorter.begin() + static_cast<std::ptrdiff_t>(at + chunk));
      if (Disagrees(shorter)) ops = std::move(shorter);
      else at += chunk;
    }
  }
  // Then drop single values from the operations that carry several.
  for (size_t i = 0; i < ops.size(); ++i) {
    // At least one value is kept in each op, and only removals that keep the disagreement stand.
    for (size_t v = 0; v < ops[i].values.size() && ops[i].values.size() > 1;) {
      std::vector<ArrayOp> simpler = ops;
      simpler[i].values.erase(simpler[i].values.begin() + static_cast<std::ptrdiff_t>(v));
      if (Disagrees(simpler)) ops = std::move(simpler);
      else ++v;
    }
  }
  return ops;
}

std::string ArrayOpsAsTestCase(const std::vector<ArrayOp>& ops) {
  // The op scripts as comments, then the ops as initializers, then the result of running them
  // again.
  std::string s = "// var a = [];\n";
  for (const ArrayOp& op : ops) s += "// " + ScriptOf(op) + "\n";
  s += "{\n";
  for (const ArrayOp& op : ops) s += "    " + Initializer(op) + ",\n";
  s += "}\n";
  const ArrayModelReport report = RunArrayModel(ops);
  s += report.agreed ? "// (agrees with the model)\n" : "// step " + std::to_string(report.step) + ": " +
                                                          report.difference + "\n";
  return s;
}

}  // namespace qv::arraymodel
