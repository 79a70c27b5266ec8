// File-name pieces for scripts on "/" paths. There are no drive letters and
// no short names on this system: the drive part is empty and the short form
// is the full name.
#pragma once

#include <string>
#include <string_view>

namespace qv::ext {

std::string ExtractName(std::string_view path);  // after the last "/"
std::string ExtractPath(std::string_view path);  // up to and with the last "/"
std::string ExtractDir(std::string_view path);   // ExtractPath without its "/" (the root stays "/")
std::string ExtractExt(std::string_view path);   // from the last "." of the name, or empty
// The name with its extension replaced by `ext` (given with its dot).
std::string ChangeExt(std::string_view path, std::string_view ext);
// An absolute name with "." and ".." resolved by text (the file need not
// exist; symbolic links are left alone); relative names start at the
// current directory.
std::string ExpandName(std::string_view path);
// The current directory ("/" when it cannot be had).
std::string CurrentDir();
std::string IncludeDelimiter(std::string_view path);
std::string ExcludeDelimiter(std::string_view path);

}  // namespace qv::ext
