// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace qv::test {

// Owns one folder made by mkdtemp under the system temp directory. Copying is deleted so that only
// one object removes the folder.
class SettingsTempDir {
 public:
  SettingsTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvsettings-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, which is why a writable buffer is passed. No
    // test can run without the folder, so a failure aborts.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~SettingsTempDir() {
    std::error_code ec;
    // Owner permissions are added back first so that remove_all can enter folders a test made
    // unreadable. Errors are ignored because the destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  SettingsTempDir(const SettingsTempDir&) = delete;
  SettingsTempDir& operator=(const SettingsTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Binary mode passes line endings and every other byte through unchanged.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  // trunc drops any earlier content, so the file holds exactly the given bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qv::test
