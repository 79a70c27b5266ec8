/*
 * Holds the descriptor-level I/O the reader and writer share: opening a regular file without
 * blocking on special files, full writes and reads that retry on EINTR, and counting CR and LF
 * bytes. CheckFitsEditor ties these together, using positioned reads so the descriptor's offset
 * stays where the caller left it.
 */
#include "file_io_impl.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fstream>
#include <memory>

#include "text_file.h"

namespace qv::detail {

std::int64_t MtimeNs(const struct stat& st) {
  // Seconds and nanoseconds in one count, e.g. 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

UniqueFd OpenRegularForReading(const std::string& name, struct stat& st) {
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // O_NONBLOCK lets open return at once on a FIFO with no writer; fstat then refuses anything that
  // is not a regular file.
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
  ::fcntl(fd.get(), F_SETFL, 0);  // ordinary blocking reads from here on
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// pread leaves the file offset untouched; the loop stops early at end of file and returns the
// bytes actually read, possibly fewer than len.
long long ReadAt(int fd, char* buf, std::size_t len, long long offset) {
  std::size_t got = 0;
  while (got < len) {
    const ssize_t n = ::pread(fd, buf + got, len - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

bool ReadRest(int fd, std::string& out, std::size_t limit) {
  char buf[65536];
  while (out.size() < limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// CR and LF are each counted, so a CR LF pair adds 2. With SSE2, a 16-bit mask of matching bytes
// is popcounted per block, and the tail loop takes the last 0 to 15 bytes.
std::uint64_t LineBreakBytes(std::string_view bytes) {
  std::uint64_t n = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a gigabyte is counted in a fraction of the
  // time it takes to read.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    n += static_cast<std::uint64_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(hit))));
  }
#endif
  for (; i < bytes.size(); ++i) n += (bytes[i] == '\n') | (bytes[i] == '\r');
  return n;
}

namespace {

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::uint64_t MemoryAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (meminfo >> key >> kb >> unit)
    if (key == "MemAvailable:") return kb * 1024;
  return 0;
}

// Below this a file fits whatever its line breaks, and memory is not asked.
constexpr std::uint64_t kLookFrom = std::uint64_t{64} << 20;

}  // namespace

void CheckFitsEditor(int fd, long long start, std::uint64_t size, std::string_view name) {
  if (size > kMaxTextFileBytes) throw TextFileError(TooLargeMessage(name));
  if (size < kLookFrom) return;
  std::uint64_t breaks = 0;
  // The first call passes the size itself as the break count, the most there can be; when even
  // that fits, the file is not read at all.
  if (!FitsEditor(size, size, 0)) {  // only then can the line breaks matter
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const auto buf = std::make_unique<char[]>(kChunk);
    for (std::uint64_t at = 0; at < size;) {
      const long long n = ReadAt(fd, buf.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at)),
                                 start + static_cast<long long>(at));
      // An error or early end stops the count with the breaks found so far.
      if (n <= 0) break;  // the reading proper reports a read error
      breaks += LineBreakBytes(std::string_view(buf.get(), static_cast<std::size_t>(n)));
      at += static_cast<std::uint64_t>(n);
    }
  }
  if (!FitsEditor(size, breaks, MemoryAvailable())) throw TextFileError(TooLargeMessage(name));
}

}  // namespace qv::detail
