/*
 * Plans and builds the source outline of the left pane, lists a folder's files against file masks,
 * steps between the pane's pages and decides which favourites commands are enabled. PlanOutline
 * decides whether an external tag program is wanted and resolves it on PATH. BuildOutline then
 * runs that program or falls back to the built-in scan, and hands the entries to ShapeOutline.
 * RememberOutlinePlace and FindOutlinePlace carry a selection across rebuilds by the node texts of
 * up to two levels.
 */
#include "app/left_pane_model.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

// Lowercases byte by byte; used for mask matching and for the sort key of listed files.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension keeps its dot and comes from the file-name part only, so "/a.b/c" gives "" and
// "x.tar.gz" gives ".gz".
std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Kinds without a per-language flag never use the program.
bool TagProgramWanted(TOutlineKind kind, const TBrowserPanelInfo& info) {
  switch (kind) {
    case TOutlineKind::Cpp: return info.CTAGSUsedCpp;
    case TOutlineKind::Delphi: return info.CTAGSUsedDelphi;
    case TOutlineKind::Java: return info.CTAGSUsedJava;
    case TOutlineKind::Perl: return info.CTAGSUsedPerl;
    case TOutlineKind::Python: return info.CTAGSUsedPython;
    case TOutlineKind::Ruby: return info.CTAGSUsedRuby;
    default: return false;
  }
}

bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  // Needs a regular file that access() reports as executable for the real user ID.
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The notes of the status bar (UTF-8).
constexpr const char* kNoteMissing = "タグ抽出プログラムが見つかりません: ";
constexpr const char* kNoteFailed = "タグ抽出プログラムを実行できません: ";
constexpr const char* kNoteBuiltIn = "（組み込みの抽出を使いました）";

}  // namespace

std::string ResolveProgram(const std::string& name) {
  if (name.empty()) return {};
  // A name containing a slash is checked as it stands and is not searched on PATH.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  // Without a PATH variable, this fixed list is searched.
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // An empty element inside PATH means the current directory: "a::b" searches a, then ".", then
    // b.
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

std::string OutlineWorkFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored; without HOME the folder falls under /tmp.
  if (cache && *cache == '/') return std::string(cache) + "/QvEditor2";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.cache/QvEditor2";
}

TOutlineRequest PlanOutline(int editMode, const std::string& fileName, std::string tagStr,
                            const TBrowserPanelInfo& info, const std::string& workFolder) {
  TOutlineRequest r;
  r.Kind = OutlineKindFor(editMode, ExtensionOf(fileName));
  r.RootText = FileNameOf(fileName);
  r.TagStr = std::move(tagStr);
  r.Sorted = info.Sorted;
  r.ExpandAll = info.ExpandAll;
  r.WorkFolder = workFolder;
  // The program is looked up only when the kind supports one and its language flag is set. A
  // failed lookup leaves Program empty, so BuildOutline scans itself, and the note names the
  // program, or "ctags" when none is set.
  if (OutlineKindUsesTagProgram(r.Kind) && TagProgramWanted(r.Kind, info)) {
    r.Program = ResolveProgram(info.CTAGSFileName);
    if (r.Program.empty()) {
      r.Note = std::string(kNoteMissing) + (info.CTAGSFileName.empty() ? "ctags" : info.CTAGSFileName) +
               kNoteBuiltIn;
    }
  }
  return r;
}

TOutlineBuild BuildOutline(const TOutlineRequest& request, const std::vector<std::string>& lines) {
  TOutlineBuild build;
  build.Note = request.Note;
  std::vector<TOutlineEntry> entries;
  try {
    bool scanned = false;
    // A run that fails replaces the planned note with the failure note; a successful run keeps
    // request.Note.
    if (!request.Program.empty()) {
      TTagProgramRun run = RunTagProgram(request.Kind, lines, request.Program, request.WorkFolder);
      if (run.Ok) {
        entries = std::move(run.Entries);
        scanned = true;
      } else {
        build.Note = std::string(kNoteFailed) + request.Program + " (" + run.Error + ")" + kNoteBuiltIn;
      }
    }
    if (!scanned) entries = ScanOutline(request.Kind, lines, request.TagStr);
  } catch (const std::exception& e) {
    build.Error = e.what();
    entries.clear();
  }
  build.Root = ShapeOutline(request.Kind, std::move(entries), request.RootText, request.Sorted,
                            request.ExpandAll);
  return build;
}

TOutlinePlace RememberOutlinePlace(const TOutlineNode& root, const std::vector<int>& path) {
  TOutlinePlace place;
  // Only paths of one or two levels are remembered; any other path yields an empty place.
  if (path.empty() || path.size() > 2) return place;
  const auto at = [](const TOutlineNode& n, int i) -> const TOutlineNode* {
    return i >= 0 && static_cast<std::size_t>(i) < n.Children.size() ? &n.Children[static_cast<std::size_t>(i)]
                                                                    : nullptr;
  };
  const TOutlineNode* first = at(root, path[0]);
  if (!first) return place;
  place.Text1 = first->Text;
  if (path.size() == 2) {
    const TOutlineNode* second = at(*first, path[1]);
    // Returns a fresh place so that a bad second index doesn't leave Text1 set on its own.
    if (!second) return {};
    place.Text2 = second->Text;
  }
  return place;
}

std::optional<std::vector<int>> FindOutlinePlace(const TOutlineNode& root, const TOutlinePlace& place) {
  if (place.Text1.empty()) return std::nullopt;
  for (std::size_t i = 0; i < root.Children.size(); ++i) {
    const TOutlineNode& child = root.Children[i];
    // The search goes on past a matching first-level node whose children lack Text2. With two top
    // nodes named "Foo" and Text2 only under the second, the result is {1, j}.
    if (child.Text != place.Text1) continue;
    if (place.Text2.empty()) return std::vector<int>{static_cast<int>(i)};
    for (std::size_t j = 0; j < child.Children.size(); ++j) {
      if (child.Children[j].Text == place.Text2) return std::vector<int>{static_cast<int>(i), static_cast<int>(j)};
    }
  }
  return std::nullopt;
}

std::vector<std::string> SplitFileMask(std::string_view mask) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : mask) {
    // Semicolons, spaces and tabs separate parts and runs of them collapse, so "*.c; *.h" gives
    // "*.c" and "*.h"; a mask of separators alone becomes "*.*".
    if (c == ';' || c == ' ' || c == '\t') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  if (parts.empty()) parts.emplace_back("*.*");
  return parts;
}

namespace {

// '?' takes any one byte and '*' any run. On a mismatch the match resumes just after the last '*',
// which then takes one more name byte.
bool Wild(std::string_view name, std::string_view pattern) {
  // Iterative match with one backtracking point per "*".
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchFileMask(std::string_view name, std::string_view part) {
  const std::string n = LowerAscii(name);
  const std::string p = LowerAscii(part);
  if (Wild(n, p)) return true;
  // "name.*" takes "name" too, as "*.*" takes every file.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 && n.find('.') == std::string::npos) {
    return Wild(n, std::string_view(p).substr(0, p.size() - 2));
  }
  return false;
}

std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view mask,
                                         const std::atomic<bool>* stop) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
  if (ec) return {};
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    // Iteration errors and the stop flag end the scan, but the names found so far are still
    // filtered and returned.
    if (ec || (stop && stop->load(std::memory_order_relaxed))) break;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(it->path().filename().string());
  }
  std::vector<std::string> listed;
  // Files are collected mask part by mask part, then sorted together below.
  for (const std::string& part : SplitFileMask(mask)) {
    for (const std::string& name : names) {
      if (MatchFileMask(name, part)) listed.push_back(name);
    }
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(listed.size());
  for (std::string& name : listed) keyed.emplace_back(LowerAscii(name), std::move(name));
  // Pairs sort by the lowercased name first and the original name second, so "B" and "a" list as
  // a, B.
  std::sort(keyed.begin(), keyed.end());
  listed.clear();
  for (auto& [key, name] : keyed) listed.push_back(std::move(name));
  return listed;
}

TLeftPanePlace StepLeftPane(TLeftPanePlace at, bool forward, TLeftPaneFocus focus, int pageCount) {
  // Forward from the open-documents list moves to the file view sub-page without changing the
  // page; backward from the file view returns to the list.
  if (forward && focus == TLeftPaneFocus::OpenDocuments) {
    at.FileSubPage = kFileSubPageView;
    return at;
  }
  if (!forward && focus == TLeftPaneFocus::FileView) {
    at.FileSubPage = kFileSubPageList;
    return at;
  }
  // With fewer than two pages there is nowhere to step.
  if (pageCount < 2) return at;
  if (forward) {
    at.Page = (at.Page + 1) % pageCount;
    // Forward steps wrap around, and arriving on the files page starts at its list.
    if (at.Page == kLeftPageFiles) at.FileSubPage = kFileSubPageList;
  } else if (at.Page == 0) {
    // Backward from page 0 wraps to the files page, or to the last page when there are fewer
    // pages; arriving on the files page lands on its view sub-page.
    at.Page = std::min(kLeftPageFiles, pageCount - 1);
    if (at.Page == kLeftPageFiles) at.FileSubPage = kFileSubPageView;
  } else {
    // Other backward steps keep FileSubPage as it was.
    at.Page -= 1;
  }
  return at;
}

bool FavoriteCommandEnabled(std::string_view name, const TFavoriteNode* selected) {
  // With nothing selected, only the add and folder commands are enabled.
  const bool belowRoot = selected && selected->Kind != TFavoriteKind::Root;
  const bool isFile = selected && selected->Kind == TFavoriteKind::File;
  const bool isFolder = selected && selected->Kind == TFavoriteKind::Folder;
  if (name == "FavOpen") return isFile;
  if (name == "FavAdd" || name == "FavAddCurrentOpen" || name == "FavFolder") return true;
  if (name == "FavDel") return belowRoot && TFavoriteTree::CanDelete(*selected);
  if (name == "FavUp" || name == "FavDown") return belowRoot;
  // The root and folders can be expanded; a file cannot.
  if (name == "FavExpandAll") return selected && !isFile;
  if (name == "FavEdit") return isFolder;
  // Unknown command names are disabled.
  return false;
}

}  // namespace qv
