// What the left pane decides, without a display: how the outline of a
// document is built (built-in scan or outside tag program, with the note
// shown when the program cannot be used), where the browser's selection goes
// back after a rebuild, the file view's mask and listing, the page steps of
// the pane, and when the favourites commands are enabled.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/favorites.h"
#include "app/outline.h"
#include "app/settings_main.h"

namespace qv {

// --- Source outline -----------------------------------------------------------

// Everything a rebuild needs besides the lines; made on the window's thread,
// used on a worker.
struct TOutlineRequest {
  TOutlineKind Kind = TOutlineKind::Pattern;
  std::string RootText;     // file-name part of the document's name
  std::string TagStr;       // the mode's pattern setting (pattern scan)
  bool Sorted = false;
  bool ExpandAll = false;
  std::string Program;      // the tag program to run; empty: the built-in scan
  std::string WorkFolder;   // where the program's temporary file goes
  std::string Note;         // status note to give even when the build succeeds
};

// The request for a document. `editMode` and `extension` choose the scan;
// the outside program replaces the built-in scan when the language's
// "CTAGSUsed..." setting is on and `CTAGSFileName` resolves to a program
// (a bare name is searched in PATH). When it is on but the program cannot be
// found, the built-in scan is used and `Note` says so.
TOutlineRequest PlanOutline(int editMode, const std::string& fileName, std::string tagStr,
                            const TBrowserPanelInfo& info, const std::string& workFolder);

// The outcome of a build: the tree, a note for the status bar (the outside
// program failed and the built-in scan took its place), or an error (a
// refused pattern: the tree holds the root only).
struct TOutlineBuild {
  TOutlineNode Root;
  std::string Note;
  std::string Error;
};
// Runs the scan or the program over the lines and shapes the tree. Never
// throws.
TOutlineBuild BuildOutline(const TOutlineRequest& request, const std::vector<std::string>& lines);

// The folder for the tag program's temporary files: $XDG_CACHE_HOME/QvEditor2,
// else ~/.cache/QvEditor2.
std::string OutlineWorkFolder();
// The program a "CTAGSFileName" setting names: a path that is an executable
// file, or a bare name found in PATH; empty when there is none.
std::string ResolveProgram(const std::string& name);

// Where a node sits, by text: the child of the root (Text1) and, for a node
// one level deeper, its own text (Text2). Deeper nodes are not remembered.
struct TOutlinePlace {
  std::string Text1;
  std::string Text2;
  bool operator==(const TOutlinePlace&) const = default;
};
// The place of the node at `path` (child indexes from the root).
TOutlinePlace RememberOutlinePlace(const TOutlineNode& root, const std::vector<int>& path);
// The node a remembered place leads to in a rebuilt tree: the first child of
// the root with Text1 (or its first child with Text2, going on to later
// children with Text1 when one has none). Nothing for an empty place or no
// match.
std::optional<std::vector<int>> FindOutlinePlace(const TOutlineNode& root, const TOutlinePlace& place);

// --- File view ------------------------------------------------------------------

// The parts of a mask ("*.c;*.h", blanks also separate); an empty mask is
// "*.*".
std::vector<std::string> SplitFileMask(std::string_view mask);
// Wildcards "*" and "?", ASCII letter case ignored; a part ending in ".*"
// also takes names without an extension, so "*.*" takes every name.
bool MatchFileMask(std::string_view name, std::string_view part);
// The files of `folder` (hidden ones included, folders not) matching each
// part of the mask in turn, sorted with letter case ignored; a name that
// matches two parts is listed twice. Returns early (with what it has) when
// `stop` becomes true. An unreadable folder gives an empty list.
std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view mask,
                                         const std::atomic<bool>* stop = nullptr);

// --- Pages ------------------------------------------------------------------------

inline constexpr int kLeftPageBrowser = 0;
inline constexpr int kLeftPageFavorites = 1;
inline constexpr int kLeftPageFiles = 2;
inline constexpr int kFileSubPageList = 0;  // "一覧"
inline constexpr int kFileSubPageView = 1;  // "ビュー"

struct TLeftPanePlace {
  int Page = kLeftPageBrowser;
  int FileSubPage = kFileSubPageList;
  bool operator==(const TLeftPanePlace&) const = default;
};
// Where the focus is inside the pane when a tab step is asked for.
enum class TLeftPaneFocus { Other, OpenDocuments, FileView };
// "次のタブ" (forward) and "前のタブ" with the focus in the pane: from the
// open-documents list forward to "ビュー", from "ビュー" back to "一覧";
// otherwise to the next or previous page, wrapping, forward landing on the
// file page's "一覧" and backward from the first page on its "ビュー".
TLeftPanePlace StepLeftPane(TLeftPanePlace at, bool forward, TLeftPaneFocus focus, int pageCount = 3);

// --- Favourites ---------------------------------------------------------------------

// Whether a favourites command ("FavOpen", "FavDel", ...) is enabled for the
// selected node (nullptr: none); unknown names are not.
bool FavoriteCommandEnabled(std::string_view name, const TFavoriteNode* selected);

}  // namespace qv
