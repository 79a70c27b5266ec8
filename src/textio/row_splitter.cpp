/*
 * Splits text fed in pieces into rows for a RowSink: Feed scans for the next CR, LF, NUL or
 * enabled 0x1A, Emit hands a row to the sink and Stop consumes the line break. A row cut by a
 * piece's end waits in partial_ and a trailing CR waits in crPending_, so pieces must come in
 * order and Finish must follow the last.
 */
#include "row_splitter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codes.h"

namespace qv::detail {

void RowSplitter::Emit(std::string_view text) {
  // A row wholly inside one piece reaches the sink without a copy; every row is tagged reCrlf, and
  // the kind of break is kept only by NoteLineEnd.
  if (partial_.empty()) {
    sink_.AppendRow(text, reCrlf);
  } else {
    partial_.append(text);
    sink_.AppendRow(partial_, reCrlf);
    partial_.clear();
  }
  tail_ = false;
  ++rows_;
}

std::size_t RowSplitter::FindStop(std::string_view piece, std::size_t from) const {
  auto stops = [this](unsigned char c) { return c == '\r' || c == '\n' || c == 0 || (c == 0x1A && eofMarkEnds_); };
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time to the next byte of 0x1A or below (tabs and
  // other control bytes are passed over).
  const __m128i top = _mm_set1_epi8(0x1A);
  for (; i + 16 <= piece.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece.data() + i));
    // min(v, 0x1A) equals v exactly for bytes of 0x1A or below; each set bit marks a candidate
    // that stops() then confirms.
    auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v)));
    while (low != 0) {
      const std::size_t k = i + static_cast<std::size_t>(__builtin_ctz(low));
      if (stops(static_cast<unsigned char>(piece[k]))) return k;
      low &= low - 1;
    }
  }
#endif
  for (; i < piece.size(); ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c <= 0x1A && stops(c)) return i;
  }
  return piece.size();
}

// Handles the byte at i that stopped the scan; advances i past it.
void RowSplitter::Stop(std::string_view piece, std::size_t& i) {
  const char c = piece[i];
  if (c == '\n') {
    NoteLineEnd(leLf);
  } else if (c == '\r') {
    if (i + 1 == piece.size()) {
      // The row is already emitted; only the kind of break, and whether the next piece's leading
      // LF belongs to it, remain open.
      crPending_ = true;  // the next piece tells CR from CR LF
    } else if (piece[i + 1] == '\n') {
      NoteLineEnd(leCrlf);
      ++i;
    } else {
      NoteLineEnd(leCr);
    }
  }
  ++i;
}

void RowSplitter::Feed(std::string_view piece) {
  std::size_t i = 0;
  if (crPending_ && !ended_ && !piece.empty()) {
    crPending_ = false;
    NoteLineEnd(piece[0] == '\n' ? leCrlf : leCr);
    if (piece[0] == '\n') i = 1;
  }
  while (i < piece.size() && !ended_) {
    const std::size_t stop = FindStop(piece, i);
    const std::string_view text = piece.substr(i, stop - i);
    if (stop == piece.size()) {
      partial_.append(text);
      tail_ = tail_ || !text.empty();
      return;
    }
    const char c = piece[stop];
    if (c == '\r' || c == '\n') {
      Emit(text);
      i = stop;
      Stop(piece, i);
      continue;
    }
    partial_.append(text);
    tail_ = tail_ || !text.empty();
    i = stop + 1;
    if (c == 0) sawNul_ = true;
    // Otherwise the row stays in partial_ and Finish emits it with reEof.
    if (c == 0 && nul_ == Nul::kDropped) ++nulsDropped_;
    else ended_ = true;
  }
}

void RowSplitter::Finish() {
  if (crPending_) NoteLineEnd(leCr);
  crPending_ = false;
  if (tail_ || !partial_.empty()) {
    sink_.AppendRow(partial_, reEof);
    partial_.clear();
    ++rows_;
  }
  tail_ = false;
}

}  // namespace qv::detail
