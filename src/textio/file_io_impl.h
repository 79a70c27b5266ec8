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

}  // namespace qv::detail
