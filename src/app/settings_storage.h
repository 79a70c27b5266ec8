// The bytes of a settings file on disk: reading them in whichever code they
// were written, and replacing a file so that a crash or a full disk never
// leaves a half-written one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "textio/text_file.h"

namespace qv {

// A settings file or folder that cannot be read, written or created. It is
// the file layer's error, with the file layer's messages ("ファイル %s は開けま
// せん" for reading, "ファイル %s を作成できません" for writing and for folders);
// what() is the message to show (UTF-8).
class TSettingsError : public TextFileError {
 public:
  using TextFileError::TextFileError;
};

// The text of a settings file as UTF-8. Files are written as UTF-8; older
// files in code page 932 are converted. A UTF-8 byte-order mark is dropped.
// Text that is well-formed UTF-8, or that the code detection takes for
// UTF-8, is kept as it is; anything else is read as code page 932.
std::string DecodeSettingsBytes(std::string_view bytes);

// Reads a whole file. A missing file gives nothing; a file that exists but
// cannot be read (a folder, no permission, a read error) throws
// TSettingsError, so that a later write cannot wipe keys nobody could read.
std::optional<std::string> ReadSettingsBytes(const std::string& path);

// Replaces `path` with `bytes` through the program's one atomic file
// replacement (ReplaceFileAtomically: temporary file beside it, flush,
// rename, folder flush; a symlink is followed, the old file's permissions
// are kept, a new file gets 0600). On any failure the old file is left
// exactly as it was and TSettingsError is thrown. There is no in-place
// fallback.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates a folder and its parents (mode 0700 for new ones); throws
// TSettingsError when it cannot.
void EnsureFolder(const std::string& path);

}  // namespace qv
