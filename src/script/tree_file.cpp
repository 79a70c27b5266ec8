/*
 * Turns a syntax tree into a byte image and back, in the record layout the header describes.
 * TreeWriter appends records depth first to a caller's string and marks the image unusable when a
 * constant has no record form. TreeReader consumes the image through bounds-checked reads,
 * allocates nodes from the given factories and throws Bad on any malformed byte. DecodeTree
 * returns a tree only when the header matches, the records use every byte, the root is a program
 * and IsWellFormedTree passes. The file functions add atomic replacement on write and a
 * regular-file test on read.
 */
#include "tree_file.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "source_text.h"
#include "textio/atomic_file.h"

namespace qv {

namespace {

// Presence bits of each record's flags byte. The Always bit must be set so a zero byte is refused,
// and bits above those listed must be clear.
enum StatementFlags : uint8_t { sfAlways = 1, sfExpression = 2, sfSub1 = 4, sfSub2 = 8, sfSub3 = 16, sfNext = 32 };
enum ExprFlags : uint8_t { efAlways = 1, efName = 2, efValue = 4, efLeft = 8, efRight = 16, efThird = 32, efFunction = 64 };
enum ValueFlags : uint8_t { vfAlways = 1, vfString = 2 };

// Nesting beyond this is refused when reading (the parser never nests so deep).
constexpr int kMaxReadDepth = 4000;

// For these kinds Sub3 refers to an enclosing scope instead of owning children. It is therefore
// never written, and the reader rebuilds it from its stack of open scopes.
bool RebuildsSub3(int kind) { return kind == skProgram || kind == skFunction || kind == skClass; }

class TreeWriter {
 public:
  explicit TreeWriter(std::string& out) : out_(out) {}

  bool ok() const { return ok_; }

  void Statements(const TJStatement* s) {
    for (; s != nullptr; s = s->Next) {
      // A scope kind's Sub3 is dropped and flagged absent, matching the reader, which refuses a
      // Sub3 flag on these kinds.
      bool sub3 = s->Sub3 != nullptr && !RebuildsSub3(s->Kind);
      Byte(sfAlways | (s->Expression ? sfExpression : 0) | (s->Sub1 ? sfSub1 : 0) |
           (s->Sub2 ? sfSub2 : 0) | (sub3 ? sfSub3 : 0) | (s->Next ? sfNext : 0));
      Byte(s->Kind);
      Int32(s->Line);
      if (s->Expression) Expression(s->Expression);
      Statements(s->Sub1);
      Statements(s->Sub2);
      if (sub3) Statements(s->Sub3);
    }
  }

  // The left operands form a spine (lists, left-associative chains): the
  // heads are written top-down, then the other operands bottom-up, which is
  // the nested record order without recursing along the spine.
  void Expression(const TJExpr* e) {
    std::vector<const TJExpr*> spine;
    for (; e != nullptr; e = e->Left) {
      spine.push_back(e);
      ExpressionHead(e);
    }
    // Second pass, deepest spine node first, writing Right, Third and Function. For a chain
    // c3->c2->c1 the bytes are the heads of c3, c2 and c1, then the operands of c1, c2 and c3.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
      if ((*it)->Right) Expression((*it)->Right);
      if ((*it)->Third) Expression((*it)->Third);
      if ((*it)->Function) Statements((*it)->Function);
    }
  }

 private:
  void ExpressionHead(const TJExpr* e) {
    Byte(efAlways | (!e->Name.empty() ? efName : 0) | (e->Value ? efValue : 0) | (e->Left ? efLeft : 0) |
         (e->Right ? efRight : 0) | (e->Third ? efThird : 0) | (e->Function ? efFunction : 0));
    Byte(e->Kind);
    if (!e->Name.empty()) Text(e->Name);
    if (e->Value) Value(*e->Value);
  }

  void Value(const TJValue& v) {
    bool hasText = v.kind() == vtString || v.kind() == vtRegExp;
    Byte(vfAlways | (hasText ? vfString : 0));
    Byte(v.kind());
    switch (v.kind()) {
      case vtUndefined: case vtNull: case vtNaN: Int32(0); break;
      case vtInteger: Int32(v.asInt()); break;
      case vtBool: Int32(v.asBool() ? 1 : 0); break;
      case vtInfinity: Int32(v.negative() ? 1 : 0); break;
      case vtDouble: Double(v.asDouble()); break;
      case vtRegExp: Flags(v.regexpFlags()); break;
      case vtString: break;
      // Objects, functions and handles have no record form, so EncodeTree discards the image.
      default: ok_ = false; break;
    }
    if (hasText) Text(v.str());
  }

  // Writes a fixed 8-byte block: a count byte, then up to 7 flag bytes padded with zeros. Longer
  // flag text is cut at 7 bytes.
  void Flags(std::string_view flags) {
    char buf[8] = {};
    std::size_t n = flags.size() < 7 ? flags.size() : 7;
    buf[0] = static_cast<char>(n);
    std::memcpy(buf + 1, flags.data(), n);
    out_.append(buf, 8);
  }

  void Byte(unsigned v) { out_.push_back(static_cast<char>(v)); }
  // Writes little-endian on any host, taking the bytes from the low end of the unsigned bits.
  void Int32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte((u >> (8 * i)) & 0xFF);
  }
  // Writes the raw IEEE bits, low byte first.
  void Double(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned>((u >> (8 * i)) & 0xFF));
  }
  void Text(std::string_view s) {
    Int32(static_cast<int32_t>(s.size()));
    out_.append(s);
  }

  std::string& out_;
  bool ok_ = true;
};

// Any malformation throws Bad, caught once in DecodeTree.
struct Bad {};

class TreeReader {
 public:
  TreeReader(std::string_view in, TJExprFactory& exprs, TJStatementFactory& statements)
      : in_(in), exprs_(exprs), statements_(statements) {}

  // DecodeTree uses this to refuse any bytes left over after the root's records.
  bool AtEnd() const { return pos_ == in_.size(); }

  // Reads records while the previous one had its next bit set, linking Next and Previous. At least
  // one record is always read, so without an exception the result is never null.
  TJStatement* Statements() {
    Deeper guard(*this);
    TJStatement* first = nullptr;
    TJStatement* previous = nullptr;
    for (bool more = true; more;) {
      TJStatement* s = Statement(more);
      if (previous == nullptr) {
        first = s;
      } else {
        previous->Next = s;
        s->Previous = previous;
      }
      previous = s;
    }
    return first;
  }

  TJExpr* Expression() {
    Deeper guard(*this);
    // Mirrors TreeWriter::Expression. Heads are read while efLeft is set, then the spine is
    // processed from the deepest entry up. Each node's Left becomes the entry read after it, and
    // its Right, Third and Function are read in the writer's order.
    std::vector<std::pair<TJExpr*, uint8_t>> spine;
    for (bool left = true; left;) {
      uint8_t flags = Byte();
      spine.emplace_back(ExpressionHead(flags), flags);
      left = (flags & efLeft) != 0;
    }
    for (std::size_t i = spine.size(); i-- > 0;) {
      auto [e, flags] = spine[i];
      if (i + 1 < spine.size()) e->Left = spine[i + 1].first;
      if (flags & efRight) e->Right = Expression();
      if (flags & efThird) e->Third = Expression();
      if (flags & efFunction) e->Function = Statements();
    }
    return spine.front().first;
  }

 private:
  // Counts the nesting of Statements and Expression calls and refuses a file nested deeper than
  // kMaxReadDepth before recursion grows without bound. The spine loops add no level, so a long
  // left chain costs one.
  struct Deeper {
    explicit Deeper(TreeReader& r) : r_(r) {
      if (++r_.depth_ > kMaxReadDepth) throw Bad{};
    }
    ~Deeper() { --r_.depth_; }
    TreeReader& r_;
  };

  TJStatement* Statement(bool& more) {
    uint8_t flags = Byte();
    uint8_t kind = Byte();
    // Bit0 must be set, the two top bits must be clear, and the kind must lie within the enum.
    if (!(flags & sfAlways) || (flags & 0xC0) || kind > skLastKind) throw Bad{};
    if (RebuildsSub3(kind) && (flags & sfSub3)) throw Bad{};
    // The int32 after the kind byte is the line number.
    TJStatement* s = statements_.New(static_cast<TJStatementKind>(kind), Int32());
    if (RebuildsSub3(kind)) {
      // A function or class gets the innermost open scope as Sub3, or null when none is open. A
      // program gets no Sub3 but still opens a scope for the functions inside it.
      if (kind != skProgram) s->Sub3 = scopes_.empty() ? nullptr : scopes_.back();
      scopes_.push_back(s);
    }
    if (flags & sfExpression) s->Expression = Expression();
    if (flags & sfSub1) s->Sub1 = Statements();
    if (flags & sfSub2) s->Sub2 = Statements();
    if (flags & sfSub3) s->Sub3 = Statements();
    if (RebuildsSub3(kind)) scopes_.pop_back();
    more = (flags & sfNext) != 0;
    return s;
  }

  TJExpr* ExpressionHead(uint8_t flags) {
    uint8_t kind = Byte();
    if (!(flags & efAlways) || (flags & 0x80) || kind > ekLastKind) throw Bad{};
    TJExpr* e = exprs_.New(static_cast<TJExprKind>(kind));
    if (flags & efName) e->Name = Text();
    if (flags & efValue) e->Value = exprs_.NewValue(Value());
    return e;
  }

  TJValue Value() {
    uint8_t flags = Byte();
    uint8_t kind = Byte();
    // Only the two defined bits may be set; an unknown kind is caught by the switch default.
    if (!(flags & vfAlways) || (flags & ~(vfAlways | vfString))) throw Bad{};
    TJValue v;
    switch (kind) {
      case vtUndefined: Int32(); break;
      case vtNull: Int32(); v = TJValue::Null(); break;
      case vtNaN: Int32(); v = TJValue::NaN(); break;
      case vtInteger: v = TJValue::Integer(Int32()); break;
      case vtBool: v = TJValue::Bool(Int32() != 0); break;
      case vtInfinity: v = TJValue::Infinity(Int32() != 0); break;
      case vtDouble: v = TJValue::Double(Double()); break;
      case vtRegExp: return RegExp(flags);
      // A string record whose text bit is clear decodes as the empty string.
      case vtString: return TJValue::String((flags & vfString) ? Text() : std::string());
      default: throw Bad{};
    }
    if (flags & vfString) Text();  // a stray text on another kind carries nothing
    return v;
  }

  TJValue RegExp(uint8_t flags) {
    std::string_view payload = Take(8);
    // The count byte may not claim more than the 7 flag slots of the block.
    std::size_t n = static_cast<unsigned char>(payload[0]);
    if (n > 7) throw Bad{};
    std::string pattern = (flags & vfString) ? Text() : std::string();
    return TJValue::RegExp(pattern, payload.substr(1, n));
  }

  std::string_view Take(std::size_t n) {
    // pos_ never passes the input size, so the subtraction cannot wrap; a read past the end is a
    // malformation.
    if (in_.size() - pos_ < n) throw Bad{};
    std::string_view v = in_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Take(1)[0]); }
  int32_t Int32() {
    std::string_view b = Take(4);
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(u);
  }
  double Double() {
    std::string_view b = Take(8);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  std::string Text() {
    int32_t n = Int32();
    // A negative length is refused here, and a length beyond the remaining input is refused by
    // Take.
    if (n < 0) throw Bad{};
    return std::string(Take(static_cast<std::size_t>(n)));
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // Open program, function and class statements, innermost last; Statement pushes and pops one
  // around each such record's children.
  std::vector<TJStatement*> scopes_;
  TJExprFactory& exprs_;
  TJStatementFactory& statements_;
};

}  // namespace

std::string EncodeTree(const TJStatement* root) {
  // The header is the magic text followed by one version byte.
  std::string out(kTreeFileMagic);
  out.push_back(static_cast<char>(kTreeFileVersion));
  TreeWriter writer(out);
  writer.Statements(root);
  return writer.ok() ? out : std::string();
}

TJStatement* DecodeTree(std::string_view image, TJExprFactory& exprs, TJStatementFactory& statements) {
  std::size_t header = kTreeFileMagic.size() + 1;
  // The image must hold at least one byte beyond the header, and both the magic and the version
  // must match exactly; an image with any other version is refused.
  if (image.size() <= header || image.substr(0, kTreeFileMagic.size()) != kTreeFileMagic ||
      static_cast<unsigned char>(image[kTreeFileMagic.size()]) != kTreeFileVersion) {
    return nullptr;
  }
  TreeReader reader(image.substr(header), exprs, statements);
  try {
    TJStatement* root = reader.Statements();
    // Nodes created before a refusal stay in the factories, unreachable.
    if (!reader.AtEnd() || root->Kind != skProgram || !IsWellFormedTree(root)) return nullptr;
    return root;
  } catch (const Bad&) {
    return nullptr;
  }
}

bool WriteTreeFile(const std::string& fileName, const TJStatement* root) {
  const std::string image = EncodeTree(root);
  // A null root would still encode as a bare header, so it is refused explicitly.
  return root != nullptr && !image.empty() && ReplaceFileAtomically(fileName, image);
}

TJStatement* ReadTreeFile(const std::string& fileName, TJExprFactory& exprs, TJStatementFactory& statements) {
  std::error_code ec;
  // Filesystem errors land in ec and read as "not a regular file".
  if (!std::filesystem::is_regular_file(fileName, ec)) return nullptr;
  std::string image;
  if (!ReadFileBytes(fileName, image)) return nullptr;
  return DecodeTree(image, exprs, statements);
}

}  // namespace qv
