/*
 * Interns names in one process-wide set behind a mutex; set nodes never move, so equal texts
 * always get the same stable pointer.
 */
#include "name.h"

#include <mutex>
#include <unordered_set>

namespace qv {

TJName TJIntern(std::string_view text) {
  static std::mutex mutex;
  static std::unordered_set<std::string> names;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = names.find(std::string(text));
  if (it == names.end()) it = names.emplace(text).first;
  return &*it;
}

}  // namespace qv
