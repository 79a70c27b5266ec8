#include "editor/row_blocks.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

struct AttrPair {
  std::uint32_t attr;
  std::uint32_t attr2;
};

// A row whose attribute words hold only its RowAttribute fits in one byte.
bool FitsCompact(std::uint32_t attr, std::uint32_t attr2) { return attr <= 3u && attr2 == 0; }

// Side arrays allocated on first use: null means every entry has its default.
template <typename T>
using Side = std::unique_ptr<std::vector<T>>;

template <typename T>
void SideErase(Side<T>& v, int at, int n) {
  if (v) v->erase(v->begin() + at, v->begin() + at + n);
}

template <typename T>
Side<T> SideSplit(Side<T>& v, int at) {
  if (!v) return nullptr;
  auto tail = std::make_unique<std::vector<T>>(std::make_move_iterator(v->begin() + at),
                                               std::make_move_iterator(v->end()));
  v->resize(at);
  return tail;
}

template <typename T>
void SideAbsorb(Side<T>& v, Side<T>& other, std::size_t oldRows, std::size_t otherRows) {
  if (!v && !other) return;
  if (!v) v = std::make_unique<std::vector<T>>(oldRows);
  if (other)
    v->insert(v->end(), std::make_move_iterator(other->begin()), std::make_move_iterator(other->end()));
  else
    v->resize(oldRows + otherRows);
}

// The bytes of one block's rows. A block holding a row of megabytes keeps
// room before its bytes as well as after them, and a change in the first
// half of such a text moves the bytes before the change instead of those
// after it: typing near the start of a long row moves a few bytes, not the
// row. Such a text also grows by a small share, not by doubling, so that
// typing into it keeps memory close to its length. Any block takes bytes
// into and off its front the same way: when the rows of a wrapped line are
// cut again, bytes pass from the end of one block to the front of the next.
class BlockText {
 public:
  static constexpr std::size_t kLarge = std::size_t{1} << 20;

  std::size_t size() const { return buf_.size() - head_; }
  std::size_t capacity() const { return buf_.capacity(); }
  std::string_view view() const { return std::string_view(buf_).substr(head_); }
  operator std::string_view() const { return view(); }

  void replace(std::size_t at, std::size_t length, std::string_view s) {
    const char* data = buf_.data();
    if (!s.empty() && s.data() >= data && s.data() < data + buf_.size()) {
      const std::string copy(s);  // a piece of this text itself
      replace(at, length, copy);
      return;
    }
    const std::size_t n = size();
    const std::size_t newSize = n - length + s.size();
    const bool front = (n >= kLarge && at < n / 2) || at == 0;
    if (front && (s.size() <= length || head_ >= s.size() - length)) {
      char* base = buf_.data() + head_;
      if (s.size() >= length) {
        const std::size_t d = s.size() - length;
        std::memmove(base - d, base, at);
        head_ -= d;
      } else {
        const std::size_t d = length - s.size();
        std::memmove(base + d, base, at);
        head_ += d;
      }
      if (!s.empty()) std::memcpy(buf_.data() + head_ + at, s.data(), s.size());
      return;
    }
    if (front || head_ + newSize > buf_.capacity()) {
      // Grown into a new buffer with a small share of room (after the text,
      // and before it where bytes come in at the front), not by doubling.
      const std::size_t room = std::max<std::size_t>(newSize / 128, 64);
      const std::size_t before = front || newSize >= kLarge ? room : 0;
      const std::string_view old = view();
      std::string grown;
      grown.reserve(before + newSize + room);
      grown.append(before, '\0').append(old.substr(0, at)).append(s).append(old.substr(at + length));
      buf_.swap(grown);
      head_ = before;
      return;
    }
    buf_.replace(head_ + at, length, s);
  }
  void erase(std::size_t at, std::size_t n) { replace(at, n, {}); }
  void insert(std::size_t at, std::string_view s) { replace(at, 0, s); }
  void assign(std::string_view s) {
    buf_.assign(s);
    head_ = 0;
  }
  void resize(std::size_t n) { buf_.resize(head_ + n); }
  BlockText& operator+=(std::string_view s) {
    buf_ += s;
    return *this;
  }
  void reserve(std::size_t n) { buf_.reserve(head_ + n); }
  void shrink_to_fit() {
    if (head_ > 0) buf_.erase(0, head_);
    head_ = 0;
    buf_.shrink_to_fit();
  }
  void Free() {
    std::string().swap(buf_);
    head_ = 0;
  }

 private:
  std::string buf_;
  std::size_t head_ = 0;  // bytes of room before the text
};

}  // namespace

// Rows of one block: one text buffer and the end offset of every row in it.
// The attribute words are kept as one byte per row (the RowAttribute) until a
// row of the block needs more (lexer state or marks); then as two words.
struct TRowBlocks::Block {
  BlockText text;
  std::vector<std::uint32_t> ends;
  std::vector<std::uint8_t> kinds;  // compact attributes; empty when attrs is set
  Side<AttrPair> attrs;             // full attributes
  Side<std::int32_t> tags;          // null: every Tag is 0
  Side<std::string> data;           // null: every DataStr empty
  mutable int crlf = 0;             // raCrlf rows; -1 while not counted

  int Rows() const { return static_cast<int>(ends.size()); }
  std::uint32_t Start(int i) const { return i == 0 ? 0 : ends[i - 1]; }
  std::string_view Text(int i) const {
    return text.view().substr(Start(i), ends[i] - Start(i));
  }
  std::uint32_t Attr(int i) const { return attrs ? (*attrs)[i].attr : kinds[i]; }
  std::uint32_t Attr2(int i) const { return attrs ? (*attrs)[i].attr2 : 0u; }
  static bool IsCrlf(std::uint32_t attr) { return (attr & 3u) == 0u; }
  // Returns true when the row's RowAttribute changed between raCrlf and
  // anything else (the line count of the block changed).
  bool SetAttrs(int i, std::uint32_t attr, std::uint32_t attr2) {
    const bool was = IsCrlf(Attr(i));
    if (!attrs && FitsCompact(attr, attr2)) {
      kinds[i] = static_cast<std::uint8_t>(attr);
    } else {
      Expand();
      (*attrs)[i] = {attr, attr2};
    }
    const bool is = IsCrlf(attr);
    if (was == is) return false;
    if (crlf >= 0) crlf += is ? 1 : -1;
    return true;
  }
  // raCrlf rows among rows [from, to).
  int CountCrlf(int from, int to) const {
    int n = 0;
    if (attrs) {
      for (int k = from; k < to; ++k) n += IsCrlf((*attrs)[k].attr);
    } else {
      for (int k = from; k < to; ++k) n += kinds[k] == 0;
    }
    return n;
  }
  int Crlf() const {
    if (crlf < 0) crlf = CountCrlf(0, Rows());
    return crlf;
  }
  // The index of the j-th (1-based) raCrlf row, or -1.
  int NthCrlf(int j) const {
    const int n = Rows();
    for (int k = 0; k < n; ++k)
      if (IsCrlf(Attr(k)) && --j == 0) return k;
    return -1;
  }
  void Expand() {
    if (attrs) return;
    attrs = std::make_unique<std::vector<AttrPair>>(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) (*attrs)[k] = {kinds[k], 0u};
    kinds = {};
  }
  // Back to one byte per row when every row fits again.
  void Compact() {
    if (!attrs) return;
    for (const AttrPair& p : *attrs)
      if (!FitsCompact(p.attr, p.attr2)) return;
    kinds.resize(attrs->size());
    for (std::size_t k = 0; k < kinds.size(); ++k) kinds[k] = static_cast<std::uint8_t>((*attrs)[k].attr);
    attrs.reset();
  }
  void PushAttrs(std::uint32_t attr, std::uint32_t attr2) {
    if (crlf >= 0 && IsCrlf(attr)) ++crlf;
    if (!attrs && !FitsCompact(attr, attr2)) Expand();
    if (attrs)
      attrs->push_back({attr, attr2});
    else
      kinds.push_back(static_cast<std::uint8_t>(attr));
  }
  void ShiftEnds(int from, std::int64_t delta) {
    for (std::size_t k = from; k < ends.size(); ++k)
      ends[k] = static_cast<std::uint32_t>(ends[k] + delta);
  }
  void NeedTags() {
    if (!tags) tags = std::make_unique<std::vector<std::int32_t>>(ends.size(), 0);
  }
  void NeedData() {
    if (!data) data = std::make_unique<std::vector<std::string>>(ends.size());
  }
  void SetText(int i, std::string_view s) {
    const std::uint32_t start = Start(i);
    const std::uint32_t oldLen = ends[i] - start;
    text.replace(start, oldLen, s);
    ShiftEnds(i, static_cast<std::int64_t>(s.size()) - oldLen);
  }
  void SpliceText(int i, std::size_t byte, std::size_t length, std::string_view s) {
    text.replace(Start(i) + byte, length, s);
    ShiftEnds(i, static_cast<std::int64_t>(s.size()) - static_cast<std::int64_t>(length));
  }
  // Row i keeps its first `length` bytes; the rest become a new row after it
  // that ends the way row i ended (no lexer state, marks, tag or data), and
  // row i continues its line.
  void SplitRow(int i, std::uint32_t length) {
    crlf = -1;
    const std::uint32_t end = ends[i];
    const std::uint32_t attr = Attr(i);
    ends[i] = Start(i) + length;
    ends.insert(ends.begin() + i + 1, end);
    if (attrs)
      attrs->insert(attrs->begin() + i + 1, AttrPair{attr & 3u, 0u});
    else
      kinds.insert(kinds.begin() + i + 1, static_cast<std::uint8_t>(attr & 3u));
    SetAttrs(i, row_attr::WithRowAttribute(attr, raWrapped), Attr2(i));
    if (tags) tags->insert(tags->begin() + i + 1, 0);
    if (data) data->insert(data->begin() + i + 1, std::string());
  }
  void Erase(int at, int n);
  void Insert(int at, std::span<const TheStringItem> items);
  // Moves the rows from `at` on into a new block.
  std::unique_ptr<Block> SplitOff(int at);
  // Appends all rows of other.
  void Absorb(Block& other);
  std::size_t Bytes() const {
    std::size_t n = sizeof(Block) + text.capacity() + ends.capacity() * 4 + kinds.capacity();
    if (attrs) n += attrs->capacity() * sizeof(AttrPair);
    if (tags) n += tags->capacity() * sizeof(std::int32_t);
    if (data) n += data->capacity() * sizeof(std::string);
    return n;
  }
};

void TRowBlocks::Block::Erase(int at, int n) {
  if (n <= 0) return;
  crlf = -1;
  const std::uint32_t from = Start(at);
  const std::uint32_t to = ends[at + n - 1];
  text.erase(from, to - from);
  ends.erase(ends.begin() + at, ends.begin() + at + n);
  ShiftEnds(at, -static_cast<std::int64_t>(to - from));
  if (!attrs) kinds.erase(kinds.begin() + at, kinds.begin() + at + n);
  SideErase(attrs, at, n);
  SideErase(tags, at, n);
  SideErase(data, at, n);
}

void TRowBlocks::Block::Insert(int at, std::span<const TheStringItem> items) {
  crlf = -1;
  std::size_t total = 0;
  bool anyTag = false, anyData = false, anyFull = false;
  for (const auto& it : items) {
    total += it.Text.size();
    anyTag |= it.Tag != 0;
    anyData |= !it.DataStr.empty();
    anyFull |= !FitsCompact(it.Attr, it.Attr2);
  }
  const std::uint32_t pos = Start(at);
  std::string joined;
  joined.reserve(total);
  std::vector<std::uint32_t> fresh;
  fresh.reserve(items.size());
  for (const auto& it : items) {
    joined += it.Text;
    fresh.push_back(static_cast<std::uint32_t>(pos + joined.size()));
  }
  text.insert(pos, joined);
  ShiftEnds(at, static_cast<std::int64_t>(total));
  ends.insert(ends.begin() + at, fresh.begin(), fresh.end());
  if (anyFull) Expand();
  if (attrs)
    attrs->insert(attrs->begin() + at, items.size(), AttrPair{0, 0});
  else
    kinds.insert(kinds.begin() + at, items.size(), 0);
  for (std::size_t k = 0; k < items.size(); ++k) SetAttrs(at + static_cast<int>(k), items[k].Attr, items[k].Attr2);
  if (anyTag) NeedTags();
  if (anyData) NeedData();
  if (tags) {
    tags->insert(tags->begin() + at, items.size(), 0);
    for (std::size_t k = 0; k < items.size(); ++k) (*tags)[at + k] = items[k].Tag;
  }
  if (data) {
    data->insert(data->begin() + at, items.size(), std::string());
    for (std::size_t k = 0; k < items.size(); ++k) (*data)[at + k] = items[k].DataStr;
  }
}

std::unique_ptr<TRowBlocks::Block> TRowBlocks::Block::SplitOff(int at) {
  auto tail = std::make_unique<Block>();
  tail->crlf = -1;
  crlf = -1;
  const std::uint32_t from = Start(at);
  tail->text.assign(text.view().substr(from));
  tail->ends.assign(ends.begin() + at, ends.end());
  tail->ShiftEnds(0, -static_cast<std::int64_t>(from));
  if (!attrs) {
    tail->kinds.assign(kinds.begin() + at, kinds.end());
    kinds.resize(at);
  }
  tail->attrs = SideSplit(attrs, at);
  tail->tags = SideSplit(tags, at);
  tail->data = SideSplit(data, at);
  text.resize(from);
  ends.resize(at);
  return tail;
}

void TRowBlocks::Block::Absorb(Block& other) {
  const std::uint32_t base = static_cast<std::uint32_t>(text.size());
  const std::size_t oldRows = ends.size();
  const std::size_t otherRows = other.ends.size();
  crlf = crlf >= 0 && other.crlf >= 0 ? crlf + other.crlf : -1;
  text += other.text.view();
  for (std::uint32_t e : other.ends) ends.push_back(e + base);
  if (attrs || other.attrs) {
    Expand();
    other.Expand();
  } else {
    kinds.insert(kinds.end(), other.kinds.begin(), other.kinds.end());
  }
  SideAbsorb(attrs, other.attrs, oldRows, otherRows);
  SideAbsorb(tags, other.tags, oldRows, otherRows);
  SideAbsorb(data, other.data, oldRows, otherRows);
}

TRowBlocks::TRowBlocks() = default;
TRowBlocks::~TRowBlocks() = default;

TRowBlocks::Where TRowBlocks::Locate(int row) const {
  std::size_t b = lastBlock_;
  if (b >= blocks_.size() || row < starts_[b] || row >= starts_[b] + blocks_[b]->Rows()) {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
    b = static_cast<std::size_t>(it - starts_.begin()) - 1;
    lastBlock_ = b;
  }
  return {b, row - starts_[b]};
}

TRowBlocks::Block& TRowBlocks::BlockOf(int row, int& index) {
  Where w = Locate(row);
  index = w.index;
  return *blocks_[w.block];
}

const TRowBlocks::Block& TRowBlocks::BlockOf(int row, int& index) const {
  Where w = Locate(row);
  index = w.index;
  return *blocks_[w.block];
}

std::string_view TRowBlocks::Text(int row) const {
  int i;
  return BlockOf(row, i).Text(i);
}

std::uint32_t TRowBlocks::Attr(int row) const {
  int i;
  return BlockOf(row, i).Attr(i);
}

std::uint32_t TRowBlocks::Attr2(int row) const {
  int i;
  return BlockOf(row, i).Attr2(i);
}

std::int32_t TRowBlocks::Tag(int row) const {
  int i;
  const Block& b = BlockOf(row, i);
  return b.tags ? (*b.tags)[i] : 0;
}

std::string_view TRowBlocks::DataStr(int row) const {
  int i;
  const Block& b = BlockOf(row, i);
  return b.data ? std::string_view((*b.data)[i]) : std::string_view();
}

TheStringItem TRowBlocks::Item(int row) const {
  int i;
  const Block& b = BlockOf(row, i);
  TheStringItem item;
  item.Text = b.Text(i);
  if (b.data) item.DataStr = (*b.data)[i];
  item.Tag = b.tags ? (*b.tags)[i] : 0;
  item.Attr = b.Attr(i);
  item.Attr2 = b.Attr2(i);
  return item;
}

std::size_t TRowBlocks::BytesBetween(int from, int to) const {
  std::size_t total = 0;
  if (from >= to) return total;
  const Where w = Locate(from);
  int i = w.index;
  for (std::size_t b = w.block, left = static_cast<std::size_t>(to - from); left > 0; ++b, i = 0) {
    const Block& blk = *blocks_[b];
    const int k = static_cast<int>(std::min<std::size_t>(left, static_cast<std::size_t>(blk.Rows() - i)));
    total += blk.ends[static_cast<std::size_t>(i + k - 1)] - blk.Start(i);
    left -= static_cast<std::size_t>(k);
  }
  return total;
}

void TRowBlocks::SetText(int row, std::string_view text) {
  const Where w = Locate(row);
  blocks_[w.block]->SetText(w.index, text);
  BytesChanged(w.block);
}

void TRowBlocks::SpliceText(int row, std::size_t byte, std::size_t length, std::string_view text) {
  const Where w = Locate(row);
  blocks_[w.block]->SpliceText(w.index, byte, length, text);
  BytesChanged(w.block);
}

void TRowBlocks::SetAttr(int row, std::uint32_t attr) {
  const Where w = Locate(row);
  Block& b = *blocks_[w.block];
  if (b.SetAttrs(w.index, attr, b.Attr2(w.index))) LinesChanged(w.block);
  NoteComputed(row, attr);
}

void TRowBlocks::SetAttr2(int row, std::uint32_t attr2) {
  int i;
  Block& b = BlockOf(row, i);
  b.SetAttrs(i, b.Attr(i), attr2);
}

void TRowBlocks::SetTag(int row, std::int32_t tag) {
  int i;
  Block& b = BlockOf(row, i);
  if (!b.tags && tag == 0) return;
  b.NeedTags();
  (*b.tags)[i] = tag;
}

void TRowBlocks::SetDataStr(int row, std::string_view data) {
  int i;
  Block& b = BlockOf(row, i);
  if (!b.data && data.empty()) return;
  b.NeedData();
  (*b.data)[i] = data;
}

void TRowBlocks::SetItem(int row, const TheStringItem& item) {
  SetText(row, item.Text);
  SetAttr(row, item.Attr);
  SetAttr2(row, item.Attr2);
  SetTag(row, item.Tag);
  SetDataStr(row, item.DataStr);
}

void TRowBlocks::Replace(int row, int oldCount, std::span<const TheStringItem> items) {
  // Blocks from the one before the row's block on may change (a shrunken
  // block merges with the one before it).
  if (!blocks_.empty()) {
    const std::size_t b = row < count_ ? Locate(row).block : blocks_.size() - 1;
    LinesChanged(b > 0 ? b - 1 : 0);
  } else {
    LinesChanged(0);
  }
  if (oldCount > 0) EraseRange(row, oldCount);
  if (!items.empty()) InsertRange(row, items);
  const int newCount = static_cast<int>(items.size());
  if (lexerLimit_ > row) lexerLimit_ = std::max(row, lexerLimit_ + newCount - oldCount);
  for (int k = 0; k < newCount; ++k) NoteComputed(row + k, items[k].Attr);
}

void TRowBlocks::ClearLexerFrom(int row) {
  if (row >= lexerLimit_) return;
  Where w = Locate(std::max(row, 0));
  int i = w.index;
  for (std::size_t b = w.block; b < blocks_.size() && starts_[b] < lexerLimit_; ++b, i = 0) {
    Block& blk = *blocks_[b];
    for (int k = i; k < blk.Rows(); ++k) {
      if (blk.attrs) {
        (*blk.attrs)[k].attr &= 3u;
        (*blk.attrs)[k].attr2 &= 0xFFFF0000u;
      }
      if (blk.data) (*blk.data)[k].clear();
    }
    blk.Compact();
  }
  lexerLimit_ = std::max(row, 0);
}

void TRowBlocks::ClearLexerRange(int from, int to) {
  to = std::min(to, lexerLimit_);
  if (from >= to) return;
  Where w = Locate(std::max(from, 0));
  int i = w.index;
  for (std::size_t b = w.block; b < blocks_.size() && starts_[b] < to; ++b, i = 0) {
    Block& blk = *blocks_[b];
    const int last = std::min(blk.Rows(), to - starts_[b]);
    for (int k = i; k < last; ++k) {
      if (blk.attrs) {
        (*blk.attrs)[k].attr &= 3u;
        (*blk.attrs)[k].attr2 &= 0xFFFF0000u;
      }
      if (blk.data) (*blk.data)[k].clear();
    }
    blk.Compact();
  }
}

// --- Cutting a wrapped line again where it lies --------------------------------

// Where the line being cut ends inside the block last looked at: the index
// of the row that ends it, or the block's row count when it runs on.
struct TRowBlocks::LineEnd {
  const Block* block = nullptr;
  int index = 0;
};

bool TRowBlocks::EndsLine(const Block& blk, int index, int row) const {
  return row == count_ - 1 || row_attr::RowAttribute(blk.Attr(index)) != raWrapped;
}

// The line's bytes from the start of the row at w: through the end of the
// line when it ends within `need` bytes or inside the row's block, else at
// least `need` of them (copied into `gathered` when they run on into later
// blocks).
std::string_view TRowBlocks::LineBytesFrom(Where w, std::size_t need, LineEnd& end,
                                           std::string& gathered, bool& lineEnds) const {
  const Block& blk = *blocks_[w.block];
  const int n = blk.Rows();
  if (end.block != &blk || end.index < w.index) {
    end.block = &blk;
    int e = w.index;
    const int first = starts_[w.block];
    while (e < n && !EndsLine(blk, e, first + e)) ++e;
    end.index = e;
  }
  const std::string_view text = blk.text.view();
  const std::uint32_t start = blk.Start(w.index);
  if (end.index < n) {
    lineEnds = true;
    return text.substr(start, blk.ends[end.index] - start);
  }
  lineEnds = false;
  std::string_view rest = text.substr(start);
  if (rest.size() >= need) return rest;
  gathered.assign(rest);
  for (std::size_t b = w.block + 1; b < blocks_.size() && gathered.size() < need; ++b) {
    const Block& nb = *blocks_[b];
    for (int k = 0; k < nb.Rows(); ++k) {
      gathered += nb.Text(k);
      if (EndsLine(nb, k, starts_[b] + k)) {
        lineEnds = true;
        return gathered;
      }
      if (gathered.size() >= need) break;
    }
  }
  return gathered;
}

// Makes the row at w `length` bytes long by moving its end: the row after it
// (in the same line) takes or gives the difference.
void TRowBlocks::MoveRowEnd(Where w, std::size_t length) {
  Block& blk = *blocks_[w.block];
  const int i = w.index;
  const std::uint32_t start = blk.Start(i);
  const std::uint32_t len = blk.ends[i] - start;
  const auto want = static_cast<std::uint32_t>(length);
  if (i + 1 < blk.Rows()) {
    blk.ends[i] = start + want;
    return;
  }
  Block& next = *blocks_[w.block + 1];
  BytesChanged(w.block);
  if (want < len) {
    const std::uint32_t d = len - want;
    next.text.insert(0, blk.text.view().substr(start + want, d));
    next.ShiftEnds(0, d);
    blk.text.resize(blk.text.size() - d);
    blk.ends[i] -= d;
  } else if (want > len) {
    const std::uint32_t d = want - len;
    blk.text.insert(blk.text.size(), next.text.view().substr(0, d));
    blk.ends[i] += d;
    next.text.erase(0, d);
    next.ShiftEnds(0, -static_cast<std::int64_t>(d));
  }
}

void TRowBlocks::SplitRowAt(int row, std::size_t length) {
  const Where w = Locate(row);
  LinesChanged(w.block);
  blocks_[w.block]->SplitRow(w.index, static_cast<std::uint32_t>(length));
  ++count_;
  if (lexerLimit_ > row) ++lexerLimit_;
  const std::size_t blocksBefore = blocks_.size();
  if (blocks_[w.block]->Rows() > kMaxRows) SplitOversized(w.block);
  if (blocks_.size() == blocksBefore)
    ShiftStarts(w.block + 1, 1);
  else
    RebuildStarts(w.block);
}

// Takes out an empty row; the row before it keeps its marks and, when it
// ended the line, its ending. (Bytes the row still held would go to the row
// before it: none is ever dropped.)
void TRowBlocks::RemoveEmptyRow(int row) {
  const Where at = Locate(row - 1);
  const std::size_t before = Text(row - 1).size(), held = Text(row).size();
  if (held > 0) MoveRowEnd(at, before + held);
  const std::uint32_t attr = Attr(row);
  const TRowMarks marks = row_attr::Marks(Attr2(row));
  if (marks != 0) {
    const std::uint32_t before2 = Attr2(row - 1);
    SetAttr2(row - 1, row_attr::WithMarks(before2, static_cast<TRowMarks>(row_attr::Marks(before2) | marks)));
  }
  if (row_attr::RowAttribute(attr) != raWrapped)
    SetAttr(row - 1, row_attr::WithRowAttribute(Attr(row - 1), row_attr::RowAttribute(attr)));
  LinesChanged(at.block);
  EraseRange(row, 1);
  if (lexerLimit_ > row) --lexerLimit_;
}

TRowBlocks::TRecut TRowBlocks::RecutInPlace(int row, int dirty, const TRowCutter& cutter) {
  TRecut result;
  result.LastRow = row;
  const std::size_t need = cutter.LookAhead();
  std::string gathered;
  LineEnd lineEnd;
  for (int r = row;; ++r) {
    Where w = Locate(r);
    bool lineEnds = false;
    const std::string_view rest = LineBytesFrom(w, need, lineEnd, gathered, lineEnds);
    const TRowCutter::TRow cut = cutter.Cut(rest, lineEnds);
    const Block& blk = *blocks_[w.block];
    const std::size_t len = blk.ends[w.index] - blk.Start(w.index);
    bool last = EndsLine(blk, w.index, r);
    bool moved = false;
    if (cut.Length > len) {
      // Bytes come up from the rows after it; a row they leave empty goes,
      // unless it ends the line (an empty last row may be what the cut wants).
      std::size_t want = cut.Length - len;
      while (want > 0) {
        w = Locate(r + 1);
        const Block& nb = *blocks_[w.block];
        const std::size_t nextLen = nb.ends[w.index] - nb.Start(w.index);
        const bool nextLast = EndsLine(nb, w.index, r + 1);
        const std::size_t take = std::min(want, nextLen);
        if (take == 0 && nextLast) break;  // a cut never runs past the line's end
        MoveRowEnd(Locate(r), cut.Length - want + take);
        want -= take;
        if (take == nextLen && !nextLast) {
          RemoveEmptyRow(r + 1);
          ++result.Removed;
          lineEnd = {};
        }
      }
      moved = true;
    } else if (cut.Length < len && !last) {
      MoveRowEnd(w, cut.Length);
      moved = true;
    }
    last = EndsLine(*blocks_[Locate(r).block], Locate(r).index, r);
    if (last && (cut.Length < len || !cut.Last)) {
      // The line needs a row more: what is left after the cut, or the empty
      // row after a row that ends exactly at the line's end.
      SplitRowAt(r, cut.Length);
      ++result.Inserted;
      lineEnd = {};
      moved = true;
      last = false;
    } else if (!last && cut.Last) {
      // The cut took the rest of the line: the rows after it are empty.
      while (!EndsLine(*blocks_[Locate(r).block], Locate(r).index, r)) {
        RemoveEmptyRow(r + 1);
        ++result.Removed;
      }
      lineEnd = {};
      last = true;
    }
    if (moved) dirty = std::max(dirty, r + 1);
    result.LastRow = r;
    if (last || r >= dirty) break;
  }
  ClearLexerRange(row + 1, result.LastRow + 1);
  return result;
}

int TRowBlocks::FindAttr2(std::uint32_t mask, int from) const {
  if (from >= count_) return -1;
  Where w = Locate(std::max(from, 0));
  int i = w.index;
  for (std::size_t b = w.block; b < blocks_.size(); ++b, i = 0) {
    const Block& blk = *blocks_[b];
    if (!blk.attrs) continue;  // compact blocks have no marks
    for (int k = i; k < blk.Rows(); ++k)
      if ((*blk.attrs)[k].attr2 & mask) return starts_[b] + k;
  }
  return -1;
}

void TRowBlocks::EraseRange(int row, int count) {
  const Where w = Locate(row);
  const std::size_t first = w.block;
  std::size_t b = first;
  int i = w.index;
  for (int remaining = count; remaining > 0; ++b, i = 0) {
    const int k = std::min(remaining, blocks_[b]->Rows() - i);
    blocks_[b]->Erase(i, k);
    remaining -= k;
  }
  count_ -= count;
  if (b == first + 1 && blocks_[first]->Rows() > 0) {
    ShiftStarts(first + 1, -count);  // one block shrank: no pointer walk
  } else {
    // Drop emptied blocks (all between first and b, possibly first itself).
    auto begin = blocks_.begin() + static_cast<std::ptrdiff_t>(first);
    auto end = blocks_.begin() + static_cast<std::ptrdiff_t>(b);
    blocks_.erase(std::remove_if(begin, end, [](const auto& p) { return p->Rows() == 0; }), end);
    RebuildStarts(first);
  }
  if (first < blocks_.size()) MergeSmall(first);
  if (first > 0) MergeSmall(first - 1);
}

void TRowBlocks::InsertRange(int row, std::span<const TheStringItem> items) {
  std::size_t b;
  int at;
  if (blocks_.empty()) {
    blocks_.push_back(std::make_unique<Block>());
    starts_.assign(1, 0);
    b = 0;
    at = 0;
  } else if (row == count_) {
    b = blocks_.size() - 1;
    at = blocks_[b]->Rows();
  } else {
    Where w = Locate(row);
    b = w.block;
    at = w.index;
  }
  blocks_[b]->Insert(at, items);
  count_ += static_cast<int>(items.size());
  const std::size_t blocksBefore = blocks_.size();
  SplitOversized(b);
  if (blocks_.size() == blocksBefore)
    ShiftStarts(b + 1, static_cast<int>(items.size()));
  else
    RebuildStarts(b);
}

void TRowBlocks::SplitOversized(std::size_t b) {
  // Too many rows: cut pieces of half a block off the end, so that each cut
  // copies only the piece it moves.
  std::vector<std::unique_ptr<Block>> tails;
  Block& blk = *blocks_[b];
  while (blk.Rows() > kMaxRows) tails.push_back(blk.SplitOff(blk.Rows() - kMaxRows / 2));
  if (!tails.empty()) {
    // The block took in many rows and gave most of them away: give back the
    // room they took in its per-row arrays too.
    blk.ends.shrink_to_fit();
    blk.kinds.shrink_to_fit();
    if (blk.attrs) blk.attrs->shrink_to_fit();
  }
  blk.text.shrink_to_fit();
  std::reverse(tails.begin(), tails.end());
  const auto pos = blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1;
  blocks_.insert(pos, std::make_move_iterator(tails.begin()), std::make_move_iterator(tails.end()));
  // Too many bytes: halve a block until it fits or holds one row.
  std::size_t end = b + tails.size() + 1;
  for (std::size_t k = b; k < end;) {
    Block& x = *blocks_[k];
    if (x.text.size() > kMaxBytes && x.Rows() > 1) {
      auto tail = x.SplitOff(x.Rows() / 2);
      x.text.shrink_to_fit();
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
      ++end;
    } else {
      ++k;
    }
  }
}

void TRowBlocks::MergeSmall(std::size_t b) {
  if (b + 1 >= blocks_.size()) return;
  Block& a = *blocks_[b];
  Block& n = *blocks_[b + 1];
  const int rows = a.Rows() + n.Rows();
  if (std::min(a.Rows(), n.Rows()) >= kMaxRows / 4) return;
  if (rows > kMaxRows * 3 / 4 || a.text.size() + n.text.size() > kMaxBytes * 3 / 4) return;
  a.Absorb(n);
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1);
  RebuildStarts(b);
}

void TRowBlocks::ShiftStarts(std::size_t fromBlock, int delta) {
  for (std::size_t b = fromBlock; b < starts_.size(); ++b) starts_[b] += delta;
}

// Blocks from fromBlock on were added, removed, merged or split: their start
// rows are counted again, and the line and offset sums from that block on
// are stale (a merge moves rows into a block whose sums were right before).
void TRowBlocks::RebuildStarts(std::size_t fromBlock) {
  LinesChanged(fromBlock);
  starts_.resize(blocks_.size());
  int row = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + blocks_[fromBlock - 1]->Rows();
  for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
    starts_[b] = row;
    row += blocks_[b]->Rows();
  }
  lastBlock_ = 0;
}

void TRowBlocks::Append(std::string_view text, std::uint32_t attr, std::uint32_t attr2) {
  if (blocks_.empty() || blocks_.back()->Rows() >= kMaxRows ||
      (blocks_.back()->text.size() + text.size() > kAppendBytes && blocks_.back()->Rows() > 0)) {
    if (!blocks_.empty()) {
      blocks_.back()->text.shrink_to_fit();
      blocks_.back()->ends.shrink_to_fit();
      blocks_.back()->kinds.shrink_to_fit();
    }
    blocks_.push_back(std::make_unique<Block>());
    // Reserved whole, so that filling the block never reallocates its
    // buffers; closing it shrinks them to size. Blocks filled by appending
    // stay at half the edit limit, so that when a rebuild frees the old
    // blocks as it goes, the new ones fit into the space they leave.
    blocks_.back()->text.reserve(kAppendBytes);
    blocks_.back()->ends.reserve(kMaxRows);
    blocks_.back()->kinds.reserve(kMaxRows);
    starts_.push_back(count_);
  }
  Block& blk = *blocks_.back();
  LinesChanged(blocks_.size() - 1);
  blk.text += text;
  blk.ends.push_back(static_cast<std::uint32_t>(blk.text.size()));
  blk.PushAttrs(attr, attr2);
  if (blk.tags) blk.tags->push_back(0);
  if (blk.data) blk.data->emplace_back();
  NoteComputed(count_, attr);
  ++count_;
}

void TRowBlocks::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  count_ = 0;
  lexerLimit_ = 0;
  released_ = 0;
  lastBlock_ = 0;
  lineSums_.Reset();
  offsetSums_.Reset();
  LinesChanged(0);
}

void TRowBlocks::ReleaseBefore(int row) {
  for (std::size_t b = released_; b < blocks_.size(); ++b) {
    if (starts_[b] + blocks_[b]->Rows() > row) break;
    Block& blk = *blocks_[b];
    blk.text.Free();
    blk.kinds = {};
    blk.attrs.reset();
    blk.tags.reset();
    blk.data.reset();
    released_ = b + 1;
  }
}

void TRowBlocks::ShrinkToFit() {
  for (auto& b : blocks_) {
    b->text.shrink_to_fit();
    b->ends.shrink_to_fit();
    b->kinds.shrink_to_fit();
    if (b->attrs) b->attrs->shrink_to_fit();
  }
  blocks_.shrink_to_fit();
  starts_.shrink_to_fit();
}

void TRowBlocks::LinesChanged(std::size_t b) const {
  lineSums_.Stale(b);
  offsetSums_.Stale(b);
  lastLine_ = 0;
}

void TRowBlocks::EnsureLineStarts(std::size_t b) const {
  lineSums_.Ensure(b, blocks_.size(), [this](std::size_t k) { return blocks_[k]->Crlf(); });
}

void TRowBlocks::EnsureOffsets(std::size_t b) const {
  offsetSums_.Ensure(b, blocks_.size(), [this](std::size_t k) {
    return static_cast<std::int64_t>(blocks_[k]->text.size()) + 2 * blocks_[k]->Crlf();
  });
}

std::int64_t TRowBlocks::OffsetOfRow(int row) const {
  if (row <= 0 || blocks_.empty()) return 0;
  if (row >= count_) {
    EnsureOffsets(blocks_.size());
    return offsetSums_.At[blocks_.size()];
  }
  const Where w = Locate(row);
  EnsureOffsets(w.block);
  const Block& blk = *blocks_[w.block];
  return offsetSums_.At[w.block] + blk.Start(w.index) + 2 * blk.CountCrlf(0, w.index);
}

int TRowBlocks::RowEndingAfter(std::int64_t offset) const {
  const std::size_t n = blocks_.size();
  if (n == 0) return 0;
  // Sums as far as the block holding the offset.
  EnsureOffsets(offsetSums_.Valid);
  while (offsetSums_.Valid < n && offsetSums_.At[offsetSums_.Valid] <= offset) EnsureOffsets(offsetSums_.Valid + 1);
  const auto begin = offsetSums_.At.begin();
  const auto it = std::upper_bound(begin, begin + static_cast<std::ptrdiff_t>(offsetSums_.Valid) + 1, offset);
  const std::size_t b = static_cast<std::size_t>(it - begin) - 1;
  if (b >= n) return count_;
  const Block& blk = *blocks_[b];
  std::int64_t end = offsetSums_.At[b];
  for (int k = 0; k < blk.Rows(); ++k) {
    end += (blk.ends[k] - blk.Start(k)) + (Block::IsCrlf(blk.Attr(k)) ? 2 : 0);
    if (end > offset) return starts_[b] + k;
  }
  return b + 1 < n ? starts_[b + 1] : count_;
}

int TRowBlocks::CrlfBefore(int row) const {
  if (row <= 0 || blocks_.empty()) return 0;
  if (row >= count_) {
    EnsureLineStarts(blocks_.size());
    return lineSums_.At[blocks_.size()];
  }
  const Where w = Locate(row);
  EnsureLineStarts(w.block);
  return lineSums_.At[w.block] + blocks_[w.block]->CountCrlf(0, w.index);
}

int TRowBlocks::RowAfterCrlf(int k) const {
  if (k <= 0 || blocks_.empty()) return -1;
  // Walking the lines one by one: step from the last answer over a few rows.
  constexpr int kMostSteps = 64;
  if (lastLine_ > 0) {
    if (k == lastLine_) return lastLineRow_;
    if (k == lastLine_ + 1) {
      for (int r = lastLineRow_; r < count_ && r < lastLineRow_ + kMostSteps; ++r) {
        if (Block::IsCrlf(Attr(r))) {
          lastLine_ = k;
          return lastLineRow_ = r + 1;
        }
      }
    } else if (k == lastLine_ - 1) {
      // Row lastLineRow_ - 1 ends line lastLine_: find the raCrlf row before.
      for (int r = lastLineRow_ - 2; r >= 0 && r > lastLineRow_ - 2 - kMostSteps; --r) {
        if (Block::IsCrlf(Attr(r))) {
          lastLine_ = k;
          return lastLineRow_ = r + 1;
        }
      }
    }
  }
  // Sums as far as the block that holds the k-th raCrlf row.
  const std::size_t n = blocks_.size();
  EnsureLineStarts(lineSums_.Valid);
  while (lineSums_.Valid < n && lineSums_.At[lineSums_.Valid] < k) EnsureLineStarts(lineSums_.Valid + 1);
  if (lineSums_.At[lineSums_.Valid] < k) return -1;
  const auto begin = lineSums_.At.begin();
  const auto it = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(lineSums_.Valid) + 1, k);
  const std::size_t b = static_cast<std::size_t>(it - begin) - 1;
  const int index = blocks_[b]->NthCrlf(k - lineSums_.At[b]);
  if (index < 0) return -1;  // cannot happen while the sums are right
  lastLine_ = k;
  lastLineRow_ = starts_[b] + index + 1;
  return lastLineRow_;
}

std::size_t TRowBlocks::MemoryUsage() const {
  std::size_t total = blocks_.capacity() * sizeof(void*) + starts_.capacity() * sizeof(int);
  for (const auto& b : blocks_) total += b->Bytes();
  return total;
}

}  // namespace qv
