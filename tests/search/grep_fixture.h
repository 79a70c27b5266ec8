// A folder tree for the walker and grep tests, built afresh in a temporary
// folder for each test and removed afterwards.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "../textio/temp_dir.h"  // AsUnprivileged

namespace qv::test {

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-search-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::string Path(std::string_view relative = {}) const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }
  void Write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void Folder(std::string_view relative) const { std::filesystem::create_directories(root_ / relative); }
  void Link(std::string_view relative, std::string_view target) const {
    std::filesystem::create_directory_symlink(target, root_ / relative);
  }
  void Fifo(std::string_view relative) const { ::mkfifo((root_ / relative).c_str(), 0600); }
  // Lets other users walk the tree (its root is made for its owner only).
  void OpenToOthers() const { ::chmod(root_.c_str(), 0755); }

 private:
  std::filesystem::path root_;
};

}  // namespace qv::test
