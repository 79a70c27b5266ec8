// Cuts internal text, handed over in pieces, into rows for a RowSink.
// Internal to textio.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rows.h"

namespace qv::detail {

class RowSplitter {
 public:
  enum class Nul { kEndsText, kDropped };
  RowSplitter(RowSink& sink, Nul nul, bool eofMarkEnds)
      : sink_(sink), nul_(nul), eofMarkEnds_(eofMarkEnds) {}

  // Splits a piece; a row may continue in the next piece.
  void Feed(std::string_view piece);
  // Emits a last row that had no line break after it.
  void Finish();

  bool Ended() const { return ended_; }       // a NUL (or 0x1A) ended the text
  bool SawNul() const { return sawNul_; }
  std::size_t NulsDropped() const { return nulsDropped_; }
  int FirstLineEnd() const { return firstLineEnd_; }
  std::size_t Rows() const { return rows_; }

 private:
  void Emit(std::string_view text);
  void NoteLineEnd(int kind) {
    if (firstLineEnd_ == 0) firstLineEnd_ = kind;
  }
  std::size_t FindStop(std::string_view piece, std::size_t from) const;
  void Stop(std::string_view piece, std::size_t& i);

  RowSink& sink_;
  Nul nul_;
  bool eofMarkEnds_;
  std::string partial_;   // start of a row cut by the end of a piece
  bool tail_ = false;     // bytes were seen since the last line break
  bool crPending_ = false;  // the previous piece ended with CR
  bool ended_ = false;
  bool sawNul_ = false;
  std::size_t nulsDropped_ = 0;
  int firstLineEnd_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace qv::detail
