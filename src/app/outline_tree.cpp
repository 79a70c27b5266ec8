// Shaping outline entries into the browser's tree.
#include <algorithm>
#include <cctype>

#include "app/outline.h"

namespace qv {
namespace {

constexpr int kIconMember = 1;
constexpr int kIconGroup = 2;
constexpr int kIconHeading = 3;

// ASCII comparison ignoring letter case; a prefix sorts first, so "ab" comes before "ABC".
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// "A::B::C" gives A, B and C; text without the separator gives one part, and an empty text gives
// one empty part.
std::vector<std::string> SplitAt(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t p = s.find(sep); p != std::string::npos; p = s.find(sep, start)) {
    parts.push_back(s.substr(start, p - start));
    start = p + sep.size();
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string FirstWord(const std::string& s) { return s.substr(0, s.find(' ')); }

TOutlineNode Node(std::string text, int icon, int line) {
  TOutlineNode n;
  n.Text = std::move(text);
  n.Icon = icon;
  n.Line = line;
  return n;
}

// Delphi ("Class.Method", exactly two parts) and C/C++ ("A::B...", two or
// more): consecutive members of one class go under one group node.
void AddQualified(TOutlineNode& root, const std::vector<TOutlineEntry>& entries, bool cpp) {
  std::string group;
  TOutlineNode* current = nullptr;
  for (const TOutlineEntry& e : entries) {
    std::vector<std::string> parts = SplitAt(e.Heading, cpp ? "::" : ".");
    // Delphi accepts exactly two parts, so "A.B.C" stays a plain member; C/C++ takes any count,
    // with "A::B::C" going to group A as member "B::C".
    const bool qualified = cpp ? parts.size() >= 2 : parts.size() == 2;
    if (!qualified) {
      group.clear();
      // A plain entry ends the run, so a later "A::x" opens a new group A; resetting current also
      // keeps it from pointing into root.Children after this push_back.
      current = nullptr;
      root.Children.push_back(Node(e.Heading, kIconMember, e.Line));
      continue;
    }
    std::string member = parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) member += "::" + parts[i];
    // Only consecutive entries share a group; sorting beforehand brings the members of a class
    // together.
    if (!current || parts[0] != group) {
      group = parts[0];
      root.Children.push_back(Node(group, kIconGroup, 0));
      current = &root.Children.back();
    }
    current->Children.push_back(Node(member, kIconMember, e.Line));
  }
}

void AddPython(TOutlineNode& root, const std::vector<TOutlineEntry>& entries) {
  // Parents by level; paths instead of pointers, since vectors grow.
  std::vector<std::vector<int>> slots(21);
  // slots[l] is the path of the latest node at level l, valid while used[l] is set; level 0 stands
  // for the root, whose path is empty.
  std::vector<bool> used(21, false);
  used[0] = true;
  for (const TOutlineEntry& e : entries) {
    const int level = std::clamp(e.Level, 1, 20);
    // An entry at level L invalidates levels L and deeper, so later entries never attach under a
    // node from an earlier branch.
    for (int l = level; l <= 20; ++l) used[static_cast<std::size_t>(l)] = false;
    const std::size_t blank = e.Heading.find(' ');
    // Headings are "keyword name ..."; one without a blank is skipped, and only the word after the
    // keyword becomes the node's text.
    if (blank == std::string::npos) continue;
    std::string name = e.Heading.substr(blank + 1);
    name = name.substr(0, name.find(' '));
    const bool isClass = e.Heading.substr(0, blank) == "class";
    std::vector<int> parentPath;
    // The parent is the latest node one level up, or the root when that level is not in use: class
    // A (1), def f (2), def g (1) gives A with child f, then g beside A.
    if (used[static_cast<std::size_t>(level - 1)]) parentPath = slots[static_cast<std::size_t>(level - 1)];
    TOutlineNode* parent = &root;
    for (int i : parentPath) parent = &parent->Children[static_cast<std::size_t>(i)];
    parent->Children.push_back(Node(name, isClass ? kIconGroup : kIconMember, e.Line));
    parentPath.push_back(static_cast<int>(parent->Children.size()) - 1);
    slots[static_cast<std::size_t>(level)] = parentPath;
    used[static_cast<std::size_t>(level)] = true;
  }
}

void ExpandAll(TOutlineNode& node) {
  node.Expanded = true;
  for (TOutlineNode& child : node.Children) ExpandAll(child);
}

void Walk(const TOutlineNode& node, std::vector<int>& path,
          std::vector<std::pair<int, std::vector<int>>>& out) {
  if (node.Line > 0) out.emplace_back(node.Line, path);
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    path.push_back(static_cast<int>(i));
    Walk(node.Children[i], path, out);
    path.pop_back();
  }
}

}  // namespace

TOutlineNode ShapeOutline(TOutlineKind kind, std::vector<TOutlineEntry> entries,
                          const std::string& rootText, bool sorted, bool expandAll) {
  // A stable sort keeps line order among equal texts; Python stays in file order, since its
  // nesting is built from that order.
  if (sorted && kind != TOutlineKind::Python) {
    std::stable_sort(entries.begin(), entries.end(), [](const TOutlineEntry& a, const TOutlineEntry& b) {
      return CompareText(a.Heading, b.Heading) < 0;
    });
  }
  TOutlineNode root = Node(rootText, 0, 0);
  bool expandEverything = false;
  // expandAll is followed for Delphi, C/C++, the pattern scan, Perl and INI; the other kinds
  // expand only the root.
  switch (kind) {
    case TOutlineKind::Delphi:
    case TOutlineKind::Cpp:
      AddQualified(root, entries, kind == TOutlineKind::Cpp);
      expandEverything = expandAll;
      break;
    case TOutlineKind::Python: AddPython(root, entries); break;
    case TOutlineKind::Ruby:
    case TOutlineKind::Java:
      for (const TOutlineEntry& e : entries) {
        const std::string first = FirstWord(e.Heading);
        const bool group = first == "class" || (kind == TOutlineKind::Ruby && first == "module");
        root.Children.push_back(Node(e.Heading, group ? kIconGroup : kIconMember, e.Line));
      }
      break;
    case TOutlineKind::Pattern:
      for (const TOutlineEntry& e : entries) root.Children.push_back(Node(e.Heading, kIconHeading, e.Line));
      expandEverything = expandAll;
      break;
    default:  // Perl, JScript, VBScript, PL/SQL, INI
      for (const TOutlineEntry& e : entries) root.Children.push_back(Node(e.Heading, kIconMember, e.Line));
      expandEverything = expandAll && (kind == TOutlineKind::Perl || kind == TOutlineKind::Ini);
      break;
  }
  if (expandEverything) ExpandAll(root);
  root.Expanded = true;
  return root;
}

std::vector<int> SyncOutlineNode(const TOutlineNode& root, int caretLine) {
  std::vector<std::pair<int, std::vector<int>>> order;
  std::vector<int> path;
  Walk(root, path, order);
  std::vector<int> previous;  // the root
  for (const auto& [line, nodePath] : order) {
    if (line > caretLine) return previous;
    previous = nodePath;
  }
  return previous;
}

}  // namespace qv
