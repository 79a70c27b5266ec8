/*
 * Splits and rewrites "/"-separated path text without touching the file system; only CurrentDir
 * asks the process for its working directory, and ExpandName uses it for relative names. NameStart
 * and ExtStart find the cut points that the Extract functions and ChangeExt slice at. An extension
 * only counts when its dot lies after the last slash.
 */
#include "script_ext/file_names.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

namespace qv::ext {

namespace {
size_t NameStart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// A dot in a folder part, as in "a.b/c", is no extension: the size is returned, so ExtractExt
// gives "" and ChangeExt simply appends.
size_t ExtStart(std::string_view path) {
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < NameStart(path) ? path.size() : dot;
}
}  // namespace

std::string CurrentDir() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    // Doubles the buffer from 4096 while getcwd reports ERANGE, giving up past 1 MiB; any other
    // error also falls back to "/".
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string ExtractName(std::string_view path) { return std::string(path.substr(NameStart(path))); }
std::string ExtractPath(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ExtractDir(std::string_view path) {
  const size_t start = NameStart(path);
  // Keeps the slash for the root: "/x" gives "/", and "x" gives "".
  if (start <= 1) return std::string(path.substr(0, start));
  return std::string(path.substr(0, start - 1));
}

std::string ExtractExt(std::string_view path) { return std::string(path.substr(ExtStart(path))); }

std::string ChangeExt(std::string_view path, std::string_view ext) {
  return std::string(path.substr(0, ExtStart(path))) + std::string(ext);
}

std::string ExpandName(std::string_view path) {
  std::string full = !path.empty() && path[0] == '/' ? std::string(path) : CurrentDir() + "/" + std::string(path);
  std::vector<std::string> parts;
  size_t i = 0;
  // The <= lets the piece after the last slash be visited; "/a/../b" ends with parts {b}, and ".."
  // at the root is dropped.
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    const std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  // A trailing slash in the input survives expansion, and an empty result becomes "/".
  const bool trailing = !path.empty() && path.back() == '/';
  if (out.empty() || trailing) out += "/";
  return out;
}

std::string IncludeDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string ExcludeDelimiter(std::string_view path) {
  std::string out(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace qv::ext
