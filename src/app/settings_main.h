// The sections of the main settings file (QvEdit2.ini) that hold single
// values: the window and general options, the panes, the menu and tool-tip
// look and the find options. Each record starts with the built-in defaults;
// Read fills it from a file, keeping the record's value for every key that
// is missing or does not parse; Write rewrites the keys of its section and
// leaves every other key alone.
//
// Texts are code page 932; fields marked "path" hold file-system names
// (UTF-8 bytes, as the system gives them).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_ini.h"
#include "app/settings_values.h"

namespace qv {

// The tool bars that have a visibility key ("ShowToolBar" + name), and the
// first eight of them, which also have a place ("ToolBar" + name + "Top" ...).
inline constexpr int kToolBarCount = 10;
inline constexpr int kPlacedToolBarCount = 8;
inline constexpr std::array<std::string_view, kToolBarCount> kToolBarNames = {
    "File", "Edit", "Search", "View", "Tool1", "Tool2", "Tool3", "Help", "Fav", "Browser"};

struct TToolBarPlace {
  int Top = 0;
  int Left = 0;
  bool Floating = false;
  bool operator==(const TToolBarPlace&) const = default;
};

// Section "QvEditor".
struct TGeneralInfo {
  std::string HotKey;  // shortcut text; read, never written
  int Top = 0;
  int Left = 0;
  // The screen's work area; the window layer sets these before reading.
  int Width = 800;
  int Height = 600;
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  std::string BasicFontName = "MS UI Gothic";
  int BasicFontSize = 10;
  int LeftPanelWidth = 200;
  bool ShowLeftPanel = false;
  int LeftPanelActiveIndex = 0;
  int BottomPanelHeight = 137;
  bool ShowBottomPanel = false;
  int BottomPanelActiveIndex = 0;
  bool ShowControlBar = false;
  bool ShowStatusBar = true;
  std::array<bool, kToolBarCount> ShowToolBar = {true, true, true, true, true,
                                                 true, true, true, true, true};
  std::array<TToolBarPlace, kPlacedToolBarCount> ToolBarPlace = DefaultToolBarPlaces();
  bool AutoConvCode = true;
  bool OpenLastFile = true;
  std::vector<std::string> LastFileName;  // paths
  int LastFileIndex = 0;
  bool BackupFile = false;
  std::string BackupDir;  // path
  int HistoryNum = 8;     // 0 to 32 after reading
  bool ModePermanent = false;
  bool SaveRowCol = true;
  bool ImeOpen = false;
  bool ClearUndo = false;
  bool NewFileExt = false;
  int MouseWheelScrollLine = 10;
  bool MouseWheelScrollPage = true;
  std::string DateTimeFormat = "yyyy/mm/dd hh:nn:ss";
  std::string DateFormat = "yyyy/mm/dd";
  std::string TimeFormat = "hh:nn:ss";
  std::string QuoteStr = ">";
  std::string XDOC2TXTPath;  // path
  bool UpdateCheck = true;

  // The built-in layout: the bars side by side in two docked rows.
  static std::array<TToolBarPlace, kPlacedToolBarCount> DefaultToolBarPlaces();
  bool operator==(const TGeneralInfo&) const = default;
};
inline constexpr int kMaxHistoryNum = 32;

// The font and colours every pane section has.
struct TPanelLook {
  std::string FontName;
  int FontSize = 10;
  TColorValue Color = kColorWindowText;
  TColorValue BkColor = kColorWindow;
  bool operator==(const TPanelLook&) const = default;
};
// The defaults of the three tree panes and of the output and grep panes.
TPanelLook TreePaneLook();
TPanelLook EditorPaneLook();

// Section "BrowserPanel".
struct TBrowserPanelInfo {
  TPanelLook Look = TreePaneLook();
  bool ShowLines = false;
  bool DblClick = true;
  bool Center = false;
  bool ExpandAll = false;
  bool Sorted = false;
  bool AutoUpdate = false;
  int Interval = 3;
  std::string CTAGSFileName;  // path
  bool CTAGSUsedCpp = false;
  bool CTAGSUsedDelphi = false;
  bool CTAGSUsedJava = false;
  bool CTAGSUsedPerl = false;
  bool CTAGSUsedPython = false;
  bool CTAGSUsedRuby = false;
  bool operator==(const TBrowserPanelInfo&) const = default;
};

// Section "FavPanel".
struct TFavPanelInfo {
  TPanelLook Look = TreePaneLook();
  bool ShowLines = false;
  bool ExpandAll = false;
  bool operator==(const TFavPanelInfo&) const = default;
};

// Section "FilePanel".
struct TFilePanelInfo {
  TPanelLook Look = TreePaneLook();
  bool DblClick = true;
  bool SetLastDir = false;
  bool SetLastMask = false;
  int ActiveIndex = 0;       // 0 file list, 1 file view
  int TreeViewHeight = 150;  // built-in height of the folder tree
  std::string LastDir;       // path; read only while SetLastDir is on
  std::string LastMask = "*.*";  // path pattern; read only while SetLastMask is on
  bool operator==(const TFilePanelInfo&) const = default;
};

// Section "OutputPanel".
struct TOutputPanelInfo {
  TPanelLook Look = EditorPaneLook();
  TColorValue SelectColor = kColorHighlightText;
  TColorValue SelectBkColor = kColorHighlight;
  bool ScrollBarH = false;
  bool ScrollBarV = true;
  int TabSpaceCount = 8;
  bool operator==(const TOutputPanelInfo&) const = default;
};

// Section "GrepPanel".
struct TGrepPanelInfo {
  TPanelLook Look = EditorPaneLook();
  TColorValue SelectColor = kColorHighlightText;
  TColorValue SelectBkColor = kColorHighlight;
  TColorValue MatchColor = kColorBlue;
  TColorValue MatchBkColor = kColorNone;
  bool ScrollBarH = false;
  bool ScrollBarV = true;
  bool FileNameOnly = false;
  int TabSpaceCount = 8;
  bool operator==(const TGrepPanelInfo&) const = default;
};

// Section "MenuInfo".
struct TMenuInfo {
  TColorValue BkColor = kColorMenu;
  TColorValue IconBkColor = kColorMenu;
  TColorValue MenuBarColor = kColorMenu;
  bool FlatMenu = false;
  bool NoIcon = true;
  bool operator==(const TMenuInfo&) const = default;
};

// Section "ToolTipInfo".
struct TToolTipInfo {
  TColorValue HintColor = kColorInfoBk;
  bool HintShortCut = true;
  bool operator==(const TToolTipInfo&) const = default;
};

// Section "FindInfo".
struct TFindInfo {
  bool AutoComplete = false;
  bool WordFromCaret = false;
  bool GrepDirFromFileView = false;
  int FindMaxHistory = 32;
  int ReplaceMaxHistory = 32;
  bool operator==(const TFindInfo&) const = default;
};

// The global hot key alone (read first at start; never written).
void ReadHotKey(const TIniFile& ini, std::string& hotKey);
void ReadGeneralInfo(const TIniFile& ini, TGeneralInfo& info);
// Window position and size are written only while WindowState is 0.
void WriteGeneralInfo(TIniFile& ini, const TGeneralInfo& info);
void ReadBrowserPanel(const TIniFile& ini, TBrowserPanelInfo& info);
void WriteBrowserPanel(TIniFile& ini, const TBrowserPanelInfo& info);
void ReadFavPanel(const TIniFile& ini, TFavPanelInfo& info);
void WriteFavPanel(TIniFile& ini, const TFavPanelInfo& info);
void ReadFilePanel(const TIniFile& ini, TFilePanelInfo& info);
// An empty LastDir or LastMask leaves the stored value.
void WriteFilePanel(TIniFile& ini, const TFilePanelInfo& info);
void ReadOutputPanel(const TIniFile& ini, TOutputPanelInfo& info);
void WriteOutputPanel(TIniFile& ini, const TOutputPanelInfo& info);
void ReadGrepPanel(const TIniFile& ini, TGrepPanelInfo& info);
void WriteGrepPanel(TIniFile& ini, const TGrepPanelInfo& info);
void ReadMenuInfo(const TIniFile& ini, TMenuInfo& info);
void WriteMenuInfo(TIniFile& ini, const TMenuInfo& info);
void ReadToolTipInfo(const TIniFile& ini, TToolTipInfo& info);
void WriteToolTipInfo(TIniFile& ini, const TToolTipInfo& info);
void ReadFindInfo(const TIniFile& ini, TFindInfo& info);
void WriteFindInfo(TIniFile& ini, const TFindInfo& info);

}  // namespace qv
