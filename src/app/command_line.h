// The command line of QvEdit2: argument items "name[/line[/word]]", the
// options "-v", "-ve" and "-z", and the start request built from them.
//
// On Linux "/" separates folders, so an item is not simply cut at every
// slash. An item that names an existing path is a file name as it stands;
// otherwise a trailing "/<digits>" or "/<digits>/<word>" is split off as the
// line and the search word; anything else is a file name.
//
// Names and words stay in the bytes the system gave (the file-system
// encoding); the window layer converts them where it needs to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Where relative names are resolved and how existence is checked. The
// existence test receives absolute paths.
struct TPathContext {
  std::string Cwd;
  std::function<bool(const std::string&)> Exists;
};

// The context of this process: its working directory and the file system.
TPathContext CurrentPathContext();

// One argument item after splitting.
struct TArgumentItem {
  bool IsOption = false;
  std::string Name;                 // file name, or the option trimmed of blanks
  std::optional<int> Line;          // 1-based line; 0 means no jump
  std::optional<std::string> Word;  // search word
};

bool operator==(const TArgumentItem& a, const TArgumentItem& b);

// View modes set by "-v" (1) and "-ve" (2).
enum TViewMode { vmNone = 0, vmView1 = 1, vmView2 = 2 };

// What a first start does: view mode, resident flag ("-z") and the file
// items in order, their names made absolute.
struct TStartRequest {
  TViewMode ViewMode = vmNone;
  bool Resident = false;
  std::vector<TArgumentItem> Files;
};

// Splits one item. Relative names are looked up against ctx.Cwd for the
// existence test but are returned as given.
TArgumentItem SplitArgumentItem(std::string_view item, const TPathContext& ctx);

// Builds the start request from the process arguments (without argv[0]).
TStartRequest BuildStartRequest(const std::vector<std::string>& args, const TPathContext& ctx);

// The item with its file name made absolute against ctx.Cwd and its line and
// word part kept as written; options and empty items come back unchanged.
// A second start does this before handing its arguments over, because the
// running instance has a different working directory.
std::string MakeItemAbsolute(std::string_view item, const TPathContext& ctx);

// cwd + "/" + name unless name is already absolute or cwd is unknown (empty).
std::string AbsolutePath(std::string_view name, std::string_view cwd);

}  // namespace qv
