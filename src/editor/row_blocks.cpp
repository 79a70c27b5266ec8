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
// typing into it keeps memory close to its length.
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
    const bool front = n >= kLarge && at < n / 2;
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
    if (newSize >= kLarge && (front || head_ + newSize > buf_.capacity())) {
      const std::size_t room = newSize / 32;
      const std::string_view old = view();
      std::string grown;
      grown.reserve(room + newSize + room);
      grown.append(room, '\0').append(old.substr(0, at)).append(s).append(old.substr(at + length));
      buf_.swap(grown);
      head_ = room;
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

void TRowBlocks::SetText(int row, std::string_view text) {
  int i;
  BlockOf(row, i).SetText(i, text);
}

void TRowBlocks::SpliceText(int row, std::size_t byte, std::size_t length, std::string_view text) {
  int i;
  BlockOf(row, i).SpliceText(i, byte, length, text);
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

void TRowBlocks::RebuildStarts(std::size_t fromBlock) {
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
  lineStarts_.assign(1, 0);
  lineStarts_.shrink_to_fit();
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
  linesValid_ = std::min(linesValid_, b);
  lastLine_ = 0;
}

void TRowBlocks::EnsureLineStarts(std::size_t b) const {
  b = std::min(b, blocks_.size());
  if (lineStarts_.size() != blocks_.size() + 1) lineStarts_.resize(blocks_.size() + 1);
  linesValid_ = std::min(linesValid_, blocks_.size());
  for (std::size_t k = linesValid_; k < b; ++k) lineStarts_[k + 1] = lineStarts_[k] + blocks_[k]->Crlf();
  linesValid_ = std::max(linesValid_, b);
}

int TRowBlocks::CrlfBefore(int row) const {
  if (row <= 0 || blocks_.empty()) return 0;
  if (row >= count_) {
    EnsureLineStarts(blocks_.size());
    return lineStarts_[blocks_.size()];
  }
  const Where w = Locate(row);
  EnsureLineStarts(w.block);
  return lineStarts_[w.block] + blocks_[w.block]->CountCrlf(0, w.index);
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
  EnsureLineStarts(linesValid_);
  while (linesValid_ < n && lineStarts_[linesValid_] < k) EnsureLineStarts(linesValid_ + 1);
  if (lineStarts_[linesValid_] < k) return -1;
  const auto begin = lineStarts_.begin();
  const auto it = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(linesValid_) + 1, k);
  const std::size_t b = static_cast<std::size_t>(it - begin) - 1;
  const int index = blocks_[b]->NthCrlf(k - lineStarts_[b]);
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
