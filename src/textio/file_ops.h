// File-level helpers around the reader and writer: the text-file test, name
// normalisation, backups, and the plain (unconverted) reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rows.h"
#include "text_file.h"

namespace qv {

struct TextFileCheck {
  bool ok = false;
  std::string message;  // why not, ready to show
};
// Reads up to 2048 bytes: a UTF-16 or UTF-8 mark makes it text; otherwise a
// NUL byte refuses it ("\"name\"はテキストファイルではありません。"). A file
// that cannot be opened gives CannotOpenMessage.
TextFileCheck CheckTextFile(const std::string& name);

// The absolute form of a name with "." and ".." resolved and no trailing
// "/"; the case is kept as given (names are case-sensitive here).
std::string TrueFileName(const std::string& name);
// True when both names lead to the same file (symlinks resolved; compared
// case-sensitively). Names of files that do not exist compare by their
// absolute form.
bool SameFileName(const std::string& a, const std::string& b);

// The name a backup made in place gets: "report.txt" -> "report.~txt",
// "makefile" -> "makefile.bak".
std::string BackupName(const std::string& name);
// Before `name` is overwritten: copies it into `folder` when that is an
// existing folder (replacing an earlier copy), else renames it to
// BackupName(name). "Read-only" is the owner's write permission; it is
// cleared on the copy. Returns false when the backup could not be made
// (callers go on with the save).
bool MakeBackup(const std::string& name, const std::string& folder);

struct PlainReadResult {
  std::size_t rows = 0;
  std::size_t nulsDropped = 0;  // NUL bytes left out (nothing else is)
  std::int64_t mtimeNs = 0;
  std::size_t Lossy() const { return nulsDropped; }
};
// Reads the bytes into rows without any conversion, in two passes of
// 8192-byte blocks (the first counts rows, the second fills them). CR LF, CR
// and LF end a row; 0x1A ends the text; NUL bytes are dropped (and counted).
// Throws TextFileError with CannotOpenMessage, or with TooLargeMessage for a
// file larger than kMaxTextFileBytes, before the sink is cleared.
PlainReadResult ReadPlainFile(RowSink& sink, const std::string& name);
// Writes the rows joined by CR LF, unconverted, as safely as WriteTextFile.
WriteResult WritePlainFile(const RowSource& rows, const std::string& name,
                           const WriteOptions& options = {});

}  // namespace qv
