/*
 * Feed walks a chunk byte by byte, builds the current line in pending_ and passes each finished
 * line to the sink. afterCr_ carries a CR that ends one chunk into the next, so that chunk's
 * leading LF is skipped.
 */
#include "tools/line_splitter.h"

namespace qv {

void TLineSplitter::Feed(std::string_view chunk, const Sink& sink,
                         const std::function<bool()>& stop) {
  std::size_t i = 0;
  if (afterCr_ && !chunk.empty() && chunk[0] == '\n') i = 1;
  afterCr_ = false;
  for (; i < chunk.size(); ++i) {
    if (stop && stop()) return;
    const char c = chunk[i];
    if (c == '\0') continue;
    if (c != '\r' && c != '\n') {
      pending_ += c;
      continue;
    }
    if (c == '\r') {
      if (i + 1 < chunk.size() && chunk[i + 1] == '\n') ++i;
      else if (i + 1 == chunk.size()) afterCr_ = true;
    }
    sink(TakePending(), false);
  }
  // pending_ is passed, not taken, so the partial text keeps growing: "ab" then "c\n" reports
  // partial "ab", then whole "abc".
  if (!pending_.empty()) sink(pending_, true);
}

std::string TLineSplitter::TakePending() {
  std::string text = std::move(pending_);
  pending_.clear();
  return text;
}

}  // namespace qv
