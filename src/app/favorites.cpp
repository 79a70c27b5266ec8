/*
 * Keeps the favorites as a tree under one Root node. Each node owns its children through
 * unique_ptr and points back to its parent through a raw Parent pointer. Detach and Insert keep
 * those two links in step, and MoveUp, MoveDown and Drop decide where a node lands from its
 * neighbours' kind and Expanded state. Entries flattens the tree depth-first into rows of name,
 * level and parent name, and Load rebuilds the tree from such rows.
 */
#include "app/favorites.h"

#include <algorithm>

namespace qv {

// Counts Parent links, so Root is 0 and its children are 1.
int TFavoriteNode::Level() const {
  int level = 0;
  for (const TFavoriteNode* p = Parent; p; p = p->Parent) ++level;
  return level;
}

// A linear search by address among the siblings; it gives -1 for Root.
int TFavoriteNode::IndexInParent() const {
  if (!Parent) return -1;
  const auto& siblings = Parent->Children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

// Returns the text after the last '/': "a/b/c.txt" gives "c.txt", and a path without '/' is
// returned whole.
std::string FavoriteFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TFavoriteTree::TFavoriteTree() : root_(std::make_unique<TFavoriteNode>()) {
  root_->Kind = TFavoriteKind::Root;
  root_->Name = kRootName;
}

namespace {

// Searches depth-first in pre-order, so the first matching file in display order wins; `same`
// decides when two paths count as equal.
TFavoriteNode* FindFileIn(TFavoriteNode& node, const std::string& path,
                          const std::function<bool(const std::string&, const std::string&)>& same) {
  if (node.Kind == TFavoriteKind::File && same(node.Path, path)) return &node;
  for (auto& child : node.Children) {
    if (TFavoriteNode* found = FindFileIn(*child, path, same)) return found;
  }
  return nullptr;
}

bool IsExpandedFolder(const TFavoriteNode& n) { return n.Kind == TFavoriteKind::Folder && n.Expanded; }

}  // namespace

TFavoriteNode* TFavoriteTree::FindFile(
    const std::string& path, const std::function<bool(const std::string&, const std::string&)>& sameFile) {
  return FindFileIn(*root_, path, sameFile);
}

// The node must have a parent. Ownership of the node and its whole subtree passes to the caller,
// with Parent cleared.
std::unique_ptr<TFavoriteNode> TFavoriteTree::Detach(TFavoriteNode& node) {
  TFavoriteNode* parent = node.Parent;
  auto& siblings = parent->Children;
  const auto it = siblings.begin() + node.IndexInParent();
  std::unique_ptr<TFavoriteNode> owned = std::move(*it);
  siblings.erase(it);
  owned->Parent = nullptr;
  return owned;
}

// An index past the end appends, so callers can pass any position.
void TFavoriteTree::Insert(std::unique_ptr<TFavoriteNode> node, TFavoriteNode& parent, std::size_t index) {
  node->Parent = &parent;
  index = std::min(index, parent.Children.size());
  parent.Children.insert(parent.Children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
}

// A null target means Root. With a File target, the new node goes just before that file in the
// file's parent; with a folder or Root, it is appended. The target is marked expanded in every
// case.
TFavoriteNode& TFavoriteTree::AddFile(const std::string& path, TFavoriteNode* target) {
  auto node = std::make_unique<TFavoriteNode>();
  node->Kind = TFavoriteKind::File;
  node->Path = path;
  node->Name = FavoriteFileName(path);
  // The pointer is taken before the node is moved into Insert; the node stays alive, owned by the
  // tree.
  TFavoriteNode* raw = node.get();
  if (!target) target = root_.get();
  if (target->Kind == TFavoriteKind::File) {
    Insert(std::move(node), *target->Parent, static_cast<std::size_t>(target->IndexInParent()));
  } else {
    Insert(std::move(node), *target, target->Children.size());
  }
  target->Expanded = true;
  return *raw;
}

TFavoriteNode& TFavoriteTree::AddFolder(const std::string& name) {
  auto node = std::make_unique<TFavoriteNode>();
  node->Kind = TFavoriteKind::Folder;
  node->Name = name;
  TFavoriteNode* raw = node.get();
  Insert(std::move(node), *root_, root_->Children.size());
  return *raw;
}

// Root can never be deleted, a file always can, and a folder only when it is empty.
bool TFavoriteTree::CanDelete(const TFavoriteNode& node) {
  if (node.Kind == TFavoriteKind::Root) return false;
  return node.Kind == TFavoriteKind::File || node.Children.empty();
}

void TFavoriteTree::Delete(TFavoriteNode& node) {
  if (CanDelete(node)) Detach(node);
}

// If the previous sibling is an expanded folder, the node becomes that folder's last child;
// otherwise the two swap places. A first child leaves its folder and goes just before that folder
// in the grandparent. A first child of Root stays where it is and false is returned.
bool TFavoriteTree::MoveUp(TFavoriteNode& node) {
  if (node.Kind == TFavoriteKind::Root) return false;
  TFavoriteNode& parent = *node.Parent;
  const int index = node.IndexInParent();
  if (index > 0) {
    TFavoriteNode& previous = *parent.Children[static_cast<std::size_t>(index - 1)];
    auto owned = Detach(node);
    if (IsExpandedFolder(previous)) Insert(std::move(owned), previous, previous.Children.size());
    else Insert(std::move(owned), parent, static_cast<std::size_t>(index - 1));
    return true;
  }
  if (parent.Kind == TFavoriteKind::Root) return false;
  TFavoriteNode& grand = *parent.Parent;
  const std::size_t at = static_cast<std::size_t>(parent.IndexInParent());
  Insert(Detach(node), grand, at);
  return true;
}

// Mirrors MoveUp. The node goes into an expanded next folder as its first child, or else moves one
// place down. A last child goes just after its folder in the grandparent.
bool TFavoriteTree::MoveDown(TFavoriteNode& node) {
  if (node.Kind == TFavoriteKind::Root) return false;
  TFavoriteNode& parent = *node.Parent;
  const std::size_t index = static_cast<std::size_t>(node.IndexInParent());
  if (index + 1 < parent.Children.size()) {
    TFavoriteNode& next = *parent.Children[index + 1];
    auto owned = Detach(node);
    // After detaching, `next` sits at `index`.
    if (IsExpandedFolder(next)) Insert(std::move(owned), next, 0);
    else Insert(std::move(owned), parent, index + 1);
    return true;
  }
  if (parent.Kind == TFavoriteKind::Root) return false;
  TFavoriteNode& grand = *parent.Parent;
  const std::size_t at = static_cast<std::size_t>(parent.IndexInParent()) + 1;
  Insert(Detach(node), grand, at);
  return true;
}

// Dropped on Root or on nothing, the node becomes Root's last child. On a folder, expanded or not,
// it becomes the first child. On a file, it goes just before that file.
void TFavoriteTree::Drop(TFavoriteNode& node, TFavoriteNode* target) {
  if (node.Kind == TFavoriteKind::Root || &node == target) return;
  // A node cannot go into itself or its own descendants.
  for (TFavoriteNode* p = target; p; p = p->Parent) {
    if (p == &node) return;
  }
  auto owned = Detach(node);
  if (!target || target->Kind == TFavoriteKind::Root) {
    Insert(std::move(owned), *root_, root_->Children.size());
  } else if (target->Kind == TFavoriteKind::Folder) {
    Insert(std::move(owned), *target, 0);
  } else {
    // The target's index is read after Detach, so when both nodes share a parent the node still
    // lands right before the target.
    Insert(std::move(owned), *target->Parent, static_cast<std::size_t>(target->IndexInParent()));
  }
}

// Files are skipped; every folder below `node`, and `node` itself, is marked expanded.
void TFavoriteTree::ExpandAll(TFavoriteNode& node) {
  if (node.Kind == TFavoriteKind::File) return;
  node.Expanded = true;
  for (auto& child : node.Children) ExpandAll(*child);
}

namespace {

// Rows carry the parent's Name, not a link, so Root's children get kRootName as their parent name.
void Collect(const TFavoriteNode& node, std::vector<TFavoriteEntry>& out) {
  for (const auto& child : node.Children) {
    out.push_back({child->Name, child->Level(), node.Name, child->Kind == TFavoriteKind::Folder,
                   child->Kind == TFavoriteKind::File ? child->Path : std::string()});
    Collect(*child, out);
  }
}

// Nodes in display order, for the parent search of Load.
void Flatten(TFavoriteNode& node, std::vector<TFavoriteNode*>& out) {
  out.push_back(&node);
  for (auto& child : node.Children) Flatten(*child, out);
}

}  // namespace

std::vector<TFavoriteEntry> TFavoriteTree::Entries() const {
  std::vector<TFavoriteEntry> out;
  Collect(*root_, out);
  return out;
}

// A row's parent is the latest node already placed whose level is one less and whose name equals
// ParentName, searched from the end, so among duplicate names the closest earlier one wins. For
// example, rows (A, 1, kRootName, folder) and (x, 2, A, file) put x under A.
void TFavoriteTree::Load(const std::vector<TFavoriteEntry>& entries) {
  root_->Children.clear();
  std::vector<TFavoriteNode*> order{root_.get()};
  for (const TFavoriteEntry& e : entries) {
    TFavoriteNode* parent = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if ((*it)->Level() == e.Level - 1 && (*it)->Name == e.ParentName) {
        parent = *it;
        break;
      }
    }
    // A skipped row is never added to `order`, so its own children cannot find it and are skipped
    // too.
    if (!parent || parent->Kind == TFavoriteKind::File) continue;
    auto node = std::make_unique<TFavoriteNode>();
    node->Kind = e.Folder ? TFavoriteKind::Folder : TFavoriteKind::File;
    node->Name = e.Name;
    // Folder rows drop any path; file rows keep theirs.
    node->Path = e.Folder ? std::string() : e.Path;
    TFavoriteNode* raw = node.get();
    Insert(std::move(node), *parent, parent->Children.size());
    order.push_back(raw);
  }
}

}  // namespace qv
