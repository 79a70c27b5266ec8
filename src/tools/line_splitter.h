// Cutting a console program's output into lines as it arrives in chunks.
// CR, LF and CR LF each end a line; NUL bytes are dropped; text after the last
// break of a chunk is kept and reported as a partial line. A CR that ends one
// chunk and an LF that starts the next count as one break.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv {

class TLineSplitter {
 public:
  // Called for every whole line (partial = false) and, after a chunk that
  // leaves an unfinished line, once for that text (partial = true).
  using Sink = std::function<void(const std::string& text, bool partial)>;

  // Splits one chunk. `stop` is checked between bytes: when it returns true
  // the rest of the chunk is dropped.
  void Feed(std::string_view chunk, const Sink& sink, const std::function<bool()>& stop = {});

  // Text of the unfinished line (empty when the last byte was a break).
  const std::string& Pending() const { return pending_; }
  std::string TakePending();
  // Appends text to the unfinished line (input echoed into the output).
  void AppendPending(std::string_view text) { pending_.append(text); }

 private:
  std::string pending_;
  bool afterCr_ = false;  // the previous chunk ended with CR
};

}  // namespace qv
