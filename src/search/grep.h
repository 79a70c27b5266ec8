// TQvGrep: matches the lines of one file against a "m/.../" command and
// reports the first match of every matching line.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

  // Returns the number of matching lines. Files up to kWholeFileBytes are
  // read at once and the pattern's required literal is looked for in the
  // whole text; only the lines holding it go to the regular expression.
  // Larger files, of any size, are read in blocks and matched line by line
  // (nothing is kept, so the editor's bounds on a file do not apply). Both
  // give the same lines.
  // With AutoCode the file is read through the text reader (code detected,
  // Shift_JIS when undecided, nobody asked; CR LF, CR and LF end a line, the
  // first NUL ends the text); a file that cannot be opened throws
  // TextFileError. Without AutoCode a file that cannot be opened, or whose
  // first 2048 bytes hold a NUL, is skipped; its bytes are read unconverted,
  // CR LF, CR and LF end a line, and 0x1A or NUL ends the text.
  // A bad command throws EBRegExpError.
  int Execute(const std::string& fileName);
  // The same for the file `name` in the open folder `folderFd` (as a walker
  // reports it); `fileName` is its whole path, for messages and for files
  // too large to be read at once.
  int ExecuteAt(int folderFd, const std::string& name, const std::string& fileName);
  // Ends the current file after the line being matched; any thread.
  void Stop() { stop_ = true; }

  static constexpr std::size_t kWholeFileBytes = std::size_t{16} << 20;

 private:
  class DetectedLines;
  class PlainLines;
  bool MatchLine(std::string_view line, std::uint64_t lineNum);
  int ExecuteDetected(int folderFd, const std::string& name, const std::string& fileName);
  int ExecutePlain(int folderFd, const std::string& name);
  int StreamDetected(const std::string& fileName);
  int StreamPlain(int fd);
  // Reads the rest of `fd` (of `size` bytes) into buffer_; false on a read error.
  bool ReadWhole(int fd, std::size_t size, std::string_view& bytes);
  // Matches the lines of a whole text (CR LF, CR and LF end a line; the
  // text holds no NUL).
  void MatchText(std::string_view text);
  void MatchEveryLine(std::string_view text);
  void MatchLinesWith(std::string_view text, std::string_view literal, bool ignoreCase);
  template <class OnLine>
  void ForLinesHolding(std::string_view text, std::string_view hay, std::string_view needle,
                       OnLine onLine);
  void MatchRawLines(int code, std::string_view bytes, std::string_view key);

  // The bytes that any text holding the required literal must contain in
  // the file's own code, or "" when they cannot be told for that code. For
  // EUC-JP and ISO-2022-JP this holds only for files written the usual way
  // (WrittenPlainly in grep.cpp).
  std::string_view RawKey(int code);

  TBRegExp regexp_;
  struct RawKeys {  // made when a Unicode file is first met
    std::string literal;
    bool ignoreCase = false;
    std::string utf8, utf16le, utf16be, euc, jis;
  };
  std::unique_ptr<RawKeys> rawKeys_;
  std::atomic<bool> stop_{false};
  int hits_ = 0;
  std::unique_ptr<char[]> buffer_;  // the file's bytes (grows, is reused)
  std::size_t bufferSize_ = 0;
  std::string converted_;  // its internal text when it is not Shift_JIS
  std::string folded_;     // lower-cased copy for a search without case
};

}  // namespace qv
