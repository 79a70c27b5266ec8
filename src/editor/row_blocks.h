// Storage of the item list's rows: blocks of up to kMaxRows rows, each with
// one shared text buffer and a 12-byte record per row (end offset and the two
// attribute words). Tag and DataStr live in side arrays that a block allocates
// only when one of its rows needs them. A sorted table of the blocks' first
// rows finds a row by binary search; an edit touches one block and shifts
// that table by a few thousand integers at most.
//
// Internal to the item list: callers validate indexes before calling.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/string_list.h"
#include "editor/wrap.h"

namespace qv {

class TRowBlocks {
 public:
  static constexpr int kMaxRows = 1024;
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  static constexpr std::size_t kAppendBytes = 32 * 1024;

  TRowBlocks();
  ~TRowBlocks();

  int Count() const { return count_; }
  std::string_view Text(int row) const;
  std::uint32_t Attr(int row) const;
  std::uint32_t Attr2(int row) const;
  std::int32_t Tag(int row) const;
  std::string_view DataStr(int row) const;
  TheStringItem Item(int row) const;
  // The bytes of rows [from, to) together; costs a step per block.
  std::size_t BytesBetween(int from, int to) const;

  void SetText(int row, std::string_view text);
  // Replaces `length` bytes at byte `byte` of the row by `text`, moving only
  // the bytes after them.
  void SpliceText(int row, std::size_t byte, std::size_t length, std::string_view text);
  void SetAttr(int row, std::uint32_t attr);
  void SetAttr2(int row, std::uint32_t attr2);
  void SetTag(int row, std::int32_t tag);
  void SetDataStr(int row, std::string_view data);
  void SetItem(int row, const TheStringItem& item);

  // Replaces oldCount rows at row by items (row may equal Count() to append).
  void Replace(int row, int oldCount, std::span<const TheStringItem> items);
  // Appends one row with empty DataStr and Tag 0.
  void Append(std::string_view text, std::uint32_t attr, std::uint32_t attr2);
  void Clear();
  // Frees the text and attributes of every block that lies wholly before
  // row. Those rows must not be read again; used when a rebuild consumes the
  // rows front to back, so that old and new rows are not all held at once.
  void ReleaseBefore(int row);
  // Releases spare capacity (after a bulk load).
  void ShrinkToFit();
  // Rows at or beyond LexerLimit() are known to have no computed lexer state
  // (BracketIndex field 0); below it some may. Kept as an upper bound by
  // every change, so that invalidating "every row after W" costs only the
  // rows that were ever computed.
  int LexerLimit() const { return lexerLimit_; }
  // Clears the lexer fields (Attr bits 2-31, Attr2 bits 0-15, DataStr) of
  // the rows from row on.
  void ClearLexerFrom(int row);
  // The first row at or after `from` with (Attr2 & mask) != 0, or -1.
  int FindAttr2(std::uint32_t mask, int from = 0) const;
  // Bytes held by the storage (text, records, side arrays, block table).
  std::size_t MemoryUsage() const;

  // --- Cutting a wrapped line again where it lies ---------------------------
  struct TRecut {
    int LastRow = 0;   // rows from the first through this one may have changed
    int Inserted = 0;  // rows split off at a line's end
    int Removed = 0;   // rows left empty and taken out
  };
  // Cuts the rows of one wrapped line again in place, from `row` (whose
  // start stays) on: each row is made as long as `cutter` says by moving its
  // end, so that bytes pass between neighbouring rows (and blocks) and rows
  // keep their marks. A row is split off at the line's end when the line
  // needs one more, and a row left empty is taken out (its marks go to the
  // row before it). Rows through `dirty` had their bytes changed before the
  // call; the pass stops at the line's end or after the first row past them
  // whose end it did not move, since the rows after it are as before. The
  // lexer fields of the rows whose start moved are cleared. So a keystroke
  // costs a cut per row whose start moves, and no copy of the rows.
  TRecut RecutInPlace(int row, int dirty, const TRowCutter& cutter);

  // --- Logical lines ---------------------------------------------------------
  // Rows whose RowAttribute is raCrlf are counted per block, and the sums of
  // the blocks before each block are kept in a table that is brought up to
  // date lazily, from the first block a change touched, only as far as a
  // question needs it. So finding a line costs a binary search over the
  // blocks and a scan of one block, and a change costs nothing until the next
  // question; the last answer is remembered, so that walking the lines one by
  // one costs the rows walked.
  //
  // The number of raCrlf rows before `row` (0 <= row <= Count()).
  int CrlfBefore(int row) const;
  // The row after the k-th raCrlf row (k >= 1), or -1 when there are fewer.
  int RowAfterCrlf(int k) const;
  // The number of raCrlf rows.
  int CrlfCount() const { return CrlfBefore(count_); }

  // --- Offsets ---------------------------------------------------------------
  // Offsets count the bytes of the rows with two (CR LF) after every raCrlf
  // row. Each block's offset is kept in a second table of sums, brought up
  // to date lazily like the line sums, from the first block whose bytes or
  // lines changed.
  //
  // The offset of row's first byte (the text's length for row >= Count()).
  std::int64_t OffsetOfRow(int row) const;
  // The first row whose bytes and line break reach past `offset` (the row
  // holding it, or whose line break does), or Count() when none does.
  int RowEndingAfter(std::int64_t offset) const;

 private:
  struct Block;
  struct Where {
    std::size_t block;
    int index;
  };
  Where Locate(int row) const;
  Block& BlockOf(int row, int& index);
  const Block& BlockOf(int row, int& index) const;
  void EraseRange(int row, int count);
  void InsertRange(int row, std::span<const TheStringItem> items);
  void SplitOversized(std::size_t b);
  void MergeSmall(std::size_t b);
  void RebuildStarts(std::size_t fromBlock);
  // Parts of RecutInPlace.
  struct LineEnd;
  bool EndsLine(const Block& blk, int index, int row) const;
  std::string_view LineBytesFrom(Where w, std::size_t need, LineEnd& end, std::string& gathered,
                                 bool& lineEnds) const;
  void MoveRowEnd(Where w, std::size_t length);
  void SplitRowAt(int row, std::size_t length);
  void RemoveEmptyRow(int row);
  void ClearLexerRange(int from, int to);
  void ShiftStarts(std::size_t fromBlock, int delta);
  // Block b's rows changed (or blocks from b on were added, removed or
  // moved): the line and offset sums after it are stale.
  void LinesChanged(std::size_t b) const;
  // Block b's bytes changed: the offset sums after it are stale.
  void BytesChanged(std::size_t b) const { offsetSums_.Stale(b); }
  // Brings the line sums and the offset sums up to date for blocks 0..b.
  void EnsureLineStarts(std::size_t b) const;
  void EnsureOffsets(std::size_t b) const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<int> starts_;  // first row of each block
  void NoteComputed(int row, std::uint32_t attr) {
    if ((attr & 0xF0u) != 0 && row >= lexerLimit_) lexerLimit_ = row + 1;
  }

  int count_ = 0;
  int lexerLimit_ = 0;
  std::size_t released_ = 0;  // blocks freed by ReleaseBefore
  mutable std::size_t lastBlock_ = 0;
  // Sums of a figure of each block over the blocks before it: At[b] for
  // block b (At[0] is 0), right for b <= Valid.
  template <typename T>
  struct BlockSums {
    std::vector<T> At{0};
    std::size_t Valid = 0;
    void Stale(std::size_t b) { Valid = std::min(Valid, b); }
    // Up to date for blocks 0..b of `blocks`, figure(k) being block k's.
    template <typename F>
    void Ensure(std::size_t b, std::size_t blocks, F&& figure) {
      b = std::min(b, blocks);
      if (At.size() != blocks + 1) At.resize(blocks + 1);
      Valid = std::min(Valid, blocks);
      for (std::size_t k = Valid; k < b; ++k) At[k + 1] = At[k] + figure(k);
      Valid = std::max(Valid, b);
    }
    void Reset() {
      At.assign(1, 0);
      At.shrink_to_fit();
      Valid = 0;
    }
  };
  // raCrlf rows, and offsets (bytes with CR LF after each raCrlf row).
  mutable BlockSums<int> lineSums_;
  mutable BlockSums<std::int64_t> offsetSums_;
  // The last answer of RowAfterCrlf (k, row); k 0 when there is none.
  mutable int lastLine_ = 0;
  mutable int lastLineRow_ = 0;
};

}  // namespace qv
