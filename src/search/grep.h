// TQvGrep: matches the lines of one file against a "m/.../" command and
// reports the first match of every matching line.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "search/bregexp.h"

namespace qv {

class TQvGrep {
 public:
  // The matching line (internal text), its 1-based number, and the 1-based
  // byte position and byte length of the first match in it.
  using MatchEvent = std::function<void(TQvGrep& sender, std::string_view line, int lineNum,
                                        int matchPos, int matchLen)>;

  std::string RegExp;     // the match command, "m/.../k" (+ "i")
  bool AutoCode = true;   // read with code detection
  MatchEvent OnMatch;     // nothing is read while it is unset
  // After every hit and every IdleRows lines (lets a window stay responsive).
  std::function<void()> OnIdle;
  std::size_t IdleRows = 4096;

  // Returns the number of matching lines.
  // With AutoCode the file is read through the text reader (code detected,
  // Shift_JIS when undecided, nobody asked; CR LF, CR and LF end a line, the
  // first NUL ends the text); a file that cannot be opened throws
  // TextFileError. Without AutoCode a file that cannot be opened, or whose
  // first 2048 bytes hold a NUL, is skipped; its bytes are read unconverted,
  // CR LF, CR and LF end a line, and 0x1A or NUL ends the text.
  // A bad command throws EBRegExpError.
  int Execute(const std::string& fileName);
  // Ends the current file after the line being matched; any thread.
  void Stop() { stop_ = true; }

 private:
  class DetectedLines;
  class PlainLines;
  bool MatchLine(std::string_view line, int lineNum);
  int ExecuteDetected(const std::string& fileName);
  int ExecutePlain(const std::string& fileName);

  TBRegExp regexp_;
  std::atomic<bool> stop_{false};
  int hits_ = 0;
};

}  // namespace qv
