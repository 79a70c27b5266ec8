// Appends to a std::string through a raw pointer: the converters' inner loops
// write a few bytes per character, and this keeps that to a store and an
// increment. Internal to textio.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv::detail {

class ByteWriter {
 public:
  // `expected`: the size the output will likely reach, to grow only once.
  explicit ByteWriter(std::string& out, std::size_t expected = 0)
      : out_(out), used_(out.size()), expected_(expected) {}
  ~ByteWriter() { Finish(); }
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  // Makes room for n more bytes.
  void Ensure(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }
  void Put(unsigned char c) { *p_++ = static_cast<char>(c); }
  void Put2(unsigned char a, unsigned char b) {
    p_[0] = static_cast<char>(a);
    p_[1] = static_cast<char>(b);
    p_ += 2;
  }
  void Put3(unsigned char a, unsigned char b, unsigned char c) {
    p_[0] = static_cast<char>(a);
    p_[1] = static_cast<char>(b);
    p_[2] = static_cast<char>(c);
    p_ += 3;
  }
  void Append(std::string_view s) {
    Ensure(s.size());
    std::copy(s.begin(), s.end(), p_);
    p_ += s.size();
  }
  // Hot loops write through a local pointer (a store through char* could
  // otherwise alias the writer's own pointer and force a reload per byte):
  //   Ensure(bound); char* p = Cursor(); ...write... ; SetCursor(p);
  char* Cursor() const { return p_; }
  void SetCursor(char* p) { p_ = p; }
  // Cuts the string to what was written.
  void Finish() {
    if (p_) out_.resize(static_cast<std::size_t>(p_ - out_.data()));
    used_ = out_.size();
    p_ = end_ = nullptr;
  }

 private:
  void Grow(std::size_t n) {
    if (p_) used_ = static_cast<std::size_t>(p_ - out_.data());
    // Within the capacity already held no reallocation (and no copy) happens.
    out_.resize(std::max({out_.capacity(), out_.size() * 2, used_ + n + 4096, used_ + expected_}));
    p_ = out_.data() + used_;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  std::size_t used_;
  std::size_t expected_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

// A local write position for loops whose output size is bounded in advance
// (ByteWriter::Ensure(bound) first, then Cursor{w.Cursor()} ... w.SetCursor).
struct Cursor {
  char* p;
  void Put(unsigned char c) { *p++ = static_cast<char>(c); }
  void Put2(unsigned char a, unsigned char b) {
    p[0] = static_cast<char>(a);
    p[1] = static_cast<char>(b);
    p += 2;
  }
};

}  // namespace qv::detail
