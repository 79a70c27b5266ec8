// Reading files into rows and writing rows back, in the seven file codes.
// File names are file-system names (UTF-8 on this platform), not internal
// text; messages are UTF-8 as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "codes.h"
#include "rows.h"
#include "unicode.h"

namespace qv {

// A file that cannot be read or written. what() is the message to show.
class TextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "ファイル %s は開けません" and "ファイル %s を作成できません" for a name.
std::string CannotOpenMessage(std::string_view name);
std::string CannotCreateMessage(std::string_view name);

// The largest file a reader whose rows are kept takes (the detecting reader,
// the plain reader and the editor's plain load alike): the editor counts
// bytes in 32 bits. Grep keeps no rows and reads files of any size.
// Its text, counted as the editor counts it (CR LF for every line break),
// must also fit those offsets, and the memory at hand must hold it
// (FitsEditor); a file that fails either is refused before anything is read,
// with TooLargeMessage ("ファイル %s は大きすぎて開けません").
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{0x7FFFFFFF};
std::string TooLargeMessage(std::string_view name);
// Whether a file of `bytes` bytes with at most `lineBreakBytes` CR and LF
// bytes fits: no more than kMaxTextFileBytes, its text with every line break
// counted as two bytes (a lone CR or LF becomes CR LF) within the editor's
// 32-bit offsets, and about 1.2 times it within `memoryAvailable` bytes (0:
// not known, not checked).
bool FitsEditor(std::uint64_t bytes, std::uint64_t lineBreakBytes, std::uint64_t memoryAvailable);

// The question put when Shift_JIS and EUC-JP cannot be told apart
// (Yes reads Shift_JIS, No reads EUC-JP).
inline constexpr std::string_view kAskSjisOrEucMessage =
    "SJISとEUCの判別が出来ませんでした。SJISとして読込みますか？\n\n"
    "（［いいえ］を選択した場合はEUCとして読み込みます。）";

struct ReadOptions {
  int code = ccDetect;         // converter value, or ccDetect
  int defaultCode = ccDetect;  // settles an undecided detection unless ccDetect
  // Asked when detection is undecided and there is no default: true (Yes)
  // reads Shift_JIS, false (No) EUC-JP. Without it, Shift_JIS is read.
  std::function<bool()> askSjis = {};
  // The sink keeps the rows (a document, a list), so a file must fit the
  // editor (FitsEditor). A sink that looks at each row and keeps none (grep)
  // clears this: a regular file of any size is then read, a block at a time.
  bool keepsRows = true;
};

struct ReadResult {
  int code = ccSjis;          // converter value used (ASCII, binary, undecided give ccSjis)
  int lineEnd = leNone;       // first line end of the text
  std::size_t replaced = 0;   // characters that became "?" on the way in
  bool cutAtNul = false;      // a NUL ended the text early
  // Unicode files: the character each shared code-page-932 code came from,
  // to be handed to the save (WriteOptions::unicodeChoices), and how many
  // characters were the other character of a code the text used both of.
  UnicodeChoices unicodeChoices = {};
  std::size_t mixedChoices = 0;
  std::int64_t mtimeNs = 0;   // file modification time (file reads only)
  std::size_t rows = 0;

  int TextCode() const { return TextCodeFromConverter(code); }
  int RetCode() const { return RetCodeFromLineEnd(lineEnd); }
  // Characters a save would destroy without the user knowing: those of the
  // kept text that became "?", the minority characters of shared codes, and
  // one for everything a NUL cut off.
  std::size_t Lossy() const { return replaced + mixedChoices + (cutAtNul ? 1 : 0); }
};

// Reads from `fd`'s position to its end; replaces the sink's rows. Detection
// and the question happen before the sink is cleared. A file that does not
// fit the editor (with keepsRows), or input other than a regular file of
// more than kMaxTextFileBytes (it is held whole), is refused with
// TextFileError (TooLargeMessage of "input").
ReadResult ReadText(RowSink& sink, int fd, const ReadOptions& options = {});
// The same over bytes in memory.
ReadResult ReadTextBytes(RowSink& sink, std::string_view bytes, const ReadOptions& options = {});
// Opens `name` (others keep full access to it) and reads it. Throws
// TextFileError with CannotOpenMessage when it cannot be opened or read, and
// with TooLargeMessage when it does not fit the editor and options.keepsRows
// is set (the sink is then untouched).
ReadResult ReadTextFile(RowSink& sink, const std::string& name, const ReadOptions& options = {});

struct WriteOptions {
  int code = ccSjis;        // converter value
  int lineEnd = leCrlf;     // 1 to 3
  // Characters the document already lost when it was read (ReadResult::Lossy).
  std::size_t knownLossy = 0;
  // For Unicode codes: the character to write for each shared code, as the
  // document's file had it (ReadResult::unicodeChoices).
  UnicodeChoices unicodeChoices = {};
  // Asked with the number of characters that would be lost (known ones plus
  // those this save cannot write in `code`); true writes anyway. Without it,
  // such a save is refused.
  std::function<bool(std::size_t)> confirmLossy = {};
  // Make a backup (MakeBackup with backupFolder) before overwriting.
  bool backup = false;
  std::string backupFolder = {};
};

struct WriteResult {
  bool written = false;      // false: refused because characters would be lost
  std::size_t replaced = 0;  // characters this save wrote as "?"
  std::int64_t mtimeNs = 0;  // modification time of the file written
};

// Writes the mark and the text to `fd`. Characters this save cannot hold are
// counted, not asked about (a stream cannot be taken back); knownLossy is
// asked about before anything is written.
WriteResult WriteText(const RowSource& rows, int fd, const WriteOptions& options = {});
// The bytes WriteText would write.
std::string EncodeText(const RowSource& rows, const WriteOptions& options = {},
                       std::size_t* replaced = nullptr);
// Saves without ever losing the file on disk: writes a temporary file in the
// same folder, flushes it, then renames it over the target (a symlink is
// followed; the target's permissions are kept). Writes in place only when the
// folder cannot take a new file. Throws TextFileError with
// CannotCreateMessage when the file cannot be written; the old file is then
// unchanged.
WriteResult WriteTextFile(const RowSource& rows, const std::string& name,
                          const WriteOptions& options = {});

// Options for the editor control's operations, so that each is one call:
//   LoadDetected:  ReadTextFile(rows, name, DetectOptions(ask))
//   LoadWithCode:  ReadTextFile(rows, name, OptionsForTextCode(textCode))
//   SaveWithCode:  WriteTextFile(rows, name, SaveOptions(textCode, retCode, lossy, confirm))
// and the results carry TextCode(), RetCode(), Lossy() and mtimeNs.
ReadOptions DetectOptions(std::function<bool()> askSjis);
ReadOptions OptionsForTextCode(int textCode);
WriteOptions SaveOptions(int textCode, int retCode, std::size_t knownLossy,
                         std::function<bool(std::size_t)> confirmLossy,
                         UnicodeChoices unicodeChoices = {});

}  // namespace qv
