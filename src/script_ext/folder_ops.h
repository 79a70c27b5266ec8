// Folder listings and removals for the Directory object.
#pragma once

#include <string>
#include <vector>

namespace qv::ext {

struct TFolderEntry {
  std::string name;
  bool isDir = false;
};

// The entries of `folder` whose names match the mask ("*" and "?" and
// brackets as in shell patterns; "*.*" matches every name), without "." and
// "..", sorted by name. A folder that cannot be read gives nothing.
std::vector<TFolderEntry> ListFolder(const std::string& folder, const std::string& mask);

// Removes a file or a whole folder tree; symbolic links are removed, never
// followed. False with `error` set on failure.
bool RemoveTree(const std::string& path, std::string& error);

// Moves a file or folder into the user's trash (the desktop's
// freedesktop.org trash folder under $XDG_DATA_HOME), with the record that
// lets a file manager restore it. Nothing is deleted when the move fails.
bool MoveToTrash(const std::string& path, std::string& error);

}  // namespace qv::ext
