// File-descriptor helpers shared by the reader and the writer. Internal.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "atomic_file.h"

namespace qv::detail {

std::int64_t MtimeNs(const struct stat& st);
// Opens a regular file for reading (others keep every kind of access to it).
// FIFOs, devices and folders are refused without blocking: the result is
// not ok() then. `st` receives the file's status.
UniqueFd OpenRegularForReading(const std::string& name, struct stat& st);
// Writes everything (retrying short writes); false on failure.
bool WriteAll(int fd, std::string_view bytes);
// Reads up to `len` bytes at `offset` (retrying short reads); -1 on failure.
long long ReadAt(int fd, char* buf, std::size_t len, long long offset);
// Reads from the current position to the end, or until `out` holds `limit`
// bytes.
bool ReadRest(int fd, std::string& out, std::size_t limit);

// The CR and LF bytes in `bytes`.
std::uint64_t LineBreakBytes(std::string_view bytes);
// Throws TextFileError with TooLargeMessage(name) unless the `size` bytes of
// `fd` from `start` on fit the editor (FitsEditor). Large files only are
// looked at: their line breaks counted (a fast pass over the file) and the
// memory available read from /proc/meminfo.
void CheckFitsEditor(int fd, long long start, std::uint64_t size, std::string_view name);

}  // namespace qv::detail
