// The favourites tree: a root node with user folders and file
// entries at any depth, and the moves, drops and checks its commands make.
// Plain data; the pane draws it and asks the user.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class TFavoriteKind { Root, Folder, File };

struct TFavoriteNode {
  TFavoriteKind Kind = TFavoriteKind::Folder;
  std::string Name;  // shown text; for files the file-name part of the path
  std::string Path;  // files only
  bool Expanded = false;
  TFavoriteNode* Parent = nullptr;
  std::vector<std::unique_ptr<TFavoriteNode>> Children;

  int Level() const;
  int IndexInParent() const;
};

// One stored entry of the settings section: name, level (1 for children of
// the root), parent's name, kind ("0" folder, otherwise file), path.
struct TFavoriteEntry {
  std::string Name;
  int Level = 1;
  std::string ParentName;
  bool Folder = false;
  std::string Path;
  friend bool operator==(const TFavoriteEntry&, const TFavoriteEntry&) = default;
};

class TFavoriteTree {
 public:
  // Node names are internal (code page 932) text like every stored name:
  // "お気に入り" and "名称を入力してください".
  static constexpr const char* kRootName = "\x82\xa8\x8b\x43\x82\xc9\x93\xfc\x82\xe8";
  static constexpr const char* kNewFolderName =
      "\x96\xbc\x8f\xcc\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

  TFavoriteTree();
  TFavoriteNode& Root() { return *root_; }
  const TFavoriteNode& Root() const { return *root_; }

  // The node already holding the same file, found with `sameFile` (the
  // same-file test of document opening), or nullptr.
  TFavoriteNode* FindFile(const std::string& path,
                          const std::function<bool(const std::string&, const std::string&)>& sameFile);
  // Adds a file node for `path` relative to `target` (nullptr: the root): before
  // a file target, as last child of the root or a folder. Expands the target.
  TFavoriteNode& AddFile(const std::string& path, TFavoriteNode* target);
  // A new folder as the last child of the root.
  TFavoriteNode& AddFolder(const std::string& name = kNewFolderName);
  // Only files and empty folders below the root can be deleted.
  static bool CanDelete(const TFavoriteNode& node);
  void Delete(TFavoriteNode& node);
  // "Up" and "Down": into an expanded folder next to the node, past its
  // sibling, or out of its folder. Return whether the node moved.
  bool MoveUp(TFavoriteNode& node);
  bool MoveDown(TFavoriteNode& node);
  // Drag and drop inside the tree: onto the root (last child), a folder
  // (first child), a file (just before it), or nothing (root's last child).
  void Drop(TFavoriteNode& node, TFavoriteNode* target);
  void ExpandAll(TFavoriteNode& node);

  // The settings section: entries in display order after the root.
  std::vector<TFavoriteEntry> Entries() const;
  // Rebuilds the tree; an entry whose parent (the last node of one level up
  // with that name) cannot be found is dropped.
  void Load(const std::vector<TFavoriteEntry>& entries);

 private:
  std::unique_ptr<TFavoriteNode> Detach(TFavoriteNode& node);
  void Insert(std::unique_ptr<TFavoriteNode> node, TFavoriteNode& parent, std::size_t index);

  std::unique_ptr<TFavoriteNode> root_;
};

// The file-name part of a path.
std::string FavoriteFileName(const std::string& path);

}  // namespace qv
