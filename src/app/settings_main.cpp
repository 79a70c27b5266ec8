/*
 * Reads and writes the single-value sections of the settings file. Each section has one Bind
 * template that lists its keys. The Read function runs it with a SectionReader and the Write
 * function with a SectionWriter, so keys and order match in both directions. Pane templates build
 * on shared pieces: BindLook for font and colours, and BindEditorPane inside BindGrepPanel. A few
 * sections add steps around the binding: the hot key is only read, HistoryNum is clamped after
 * reading, the window rectangle is written only for a normal window, and the file panel's folder
 * and mask depend on flags read just before them.
 */
#include "app/settings_main.h"

#include <algorithm>

#include "app/settings_binder.h"

namespace qv {
namespace {

using detail::Key;
using detail::SectionReader;
using detail::SectionWriter;

// Section for both TGeneralInfo and the hot key, which ReadHotKey can also read on its own.
constexpr std::string_view kGeneral = "QvEditor";

template <class Io, class Info>
void BindWindow(Io& io, Info& info) {
  io.Int("Top", info.Top);
  io.Int("Left", info.Left);
  io.Int("Width", info.Width);
  io.Int("Height", info.Height);
}

template <class Io, class Info>
void BindLayout(Io& io, Info& info) {
  io.Int("WindowState", info.WindowState);
  io.Text("BasicFontName", info.BasicFontName);
  io.Int("BasicFontSize", info.BasicFontSize);
  io.Int("LeftPanelWidth", info.LeftPanelWidth);
  io.Bool("ShowLeftPanel", info.ShowLeftPanel);
  io.Int("LeftPanelActiveIndex", info.LeftPanelActiveIndex);
  io.Int("BottomPanelHeight", info.BottomPanelHeight);
  io.Bool("ShowBottomPanel", info.ShowBottomPanel);
  io.Int("BottomPanelActiveIndex", info.BottomPanelActiveIndex);
  io.Bool("ShowControlBar", info.ShowControlBar);
  io.Bool("ShowStatusBar", info.ShowStatusBar);
}

template <class Io, class Info>
void BindToolBars(Io& io, Info& info) {
  for (int i = 0; i < kToolBarCount; ++i) {
    // Visibility keys cover all ten bars, while placement keys cover only the first eight, so Fav
    // and Browser have no Top, Left or Floating keys. This bound matches the eight slots of
    // ToolBarPlace.
    io.Bool(Key("ShowToolBar", kToolBarNames[i]), info.ShowToolBar[i]);
  }
  for (int i = 0; i < kPlacedToolBarCount; ++i) {
    io.Int(Key("ToolBar", kToolBarNames[i], "Top"), info.ToolBarPlace[i].Top);
    io.Int(Key("ToolBar", kToolBarNames[i], "Left"), info.ToolBarPlace[i].Left);
    io.Bool(Key("ToolBar", kToolBarNames[i], "Floating"), info.ToolBarPlace[i].Floating);
  }
}

template <class Io, class Info>
void BindOptions(Io& io, Info& info) {
  io.Bool("AutoConvCode", info.AutoConvCode);
  io.Bool("OpenLastFile", info.OpenLastFile);
  io.PathList("LastFileName", info.LastFileName);
  io.Int("LastFileIndex", info.LastFileIndex);
  io.Bool("BackupFile", info.BackupFile);
  io.Path("BackupDir", info.BackupDir);
  io.Int("HistoryNum", info.HistoryNum);
  io.Bool("ModePermanent", info.ModePermanent);
  io.Bool("SaveRowCol", info.SaveRowCol);
  io.Bool("ImeOpen", info.ImeOpen);
  io.Bool("ClearUndo", info.ClearUndo);
  io.Bool("NewFileExt", info.NewFileExt);
  io.Int("MouseWheelScrollLine", info.MouseWheelScrollLine);
  io.Bool("MouseWheelScrollPage", info.MouseWheelScrollPage);
  io.Text("DateTimeFormat", info.DateTimeFormat);
  io.Text("DateFormat", info.DateFormat);
  io.Text("TimeFormat", info.TimeFormat);
  io.Text("QuoteStr", info.QuoteStr);
  io.Path("XDOC2TXTPath", info.XDOC2TXTPath);
  io.Bool("UpdateCheck", info.UpdateCheck);
}

// Shared by every pane, so each pane stores the same four key names, each within its own section.
template <class Io, class Look>
void BindLook(Io& io, Look& look) {
  io.Text("FontName", look.FontName);
  io.Int("FontSize", look.FontSize);
  io.Color("Color", look.Color);
  io.Color("BkColor", look.BkColor);
}

template <class Io, class Info>
void BindBrowserPanel(Io& io, Info& info) {
  BindLook(io, info.Look);
  io.Bool("ShowLines", info.ShowLines);
  io.Bool("DblClick", info.DblClick);
  io.Bool("Center", info.Center);
  io.Bool("ExpandAll", info.ExpandAll);
  io.Bool("Sorted", info.Sorted);
  io.Bool("AutoUpdate", info.AutoUpdate);
  io.Int("Interval", info.Interval);
  io.Path("CTAGSFileName", info.CTAGSFileName);
  io.Bool("CTAGSUsedCpp", info.CTAGSUsedCpp);
  io.Bool("CTAGSUsedDelphi", info.CTAGSUsedDelphi);
  io.Bool("CTAGSUsedJava", info.CTAGSUsedJava);
  io.Bool("CTAGSUsedPerl", info.CTAGSUsedPerl);
  io.Bool("CTAGSUsedPython", info.CTAGSUsedPython);
  io.Bool("CTAGSUsedRuby", info.CTAGSUsedRuby);
}

template <class Io, class Info>
void BindFavPanel(Io& io, Info& info) {
  BindLook(io, info.Look);
  io.Bool("ShowLines", info.ShowLines);
  io.Bool("ExpandAll", info.ExpandAll);
}

template <class Io, class Info>
void BindFilePanel(Io& io, Info& info) {
  BindLook(io, info.Look);
  io.Bool("DblClick", info.DblClick);
  io.Bool("SetLastDir", info.SetLastDir);
  io.Bool("SetLastMask", info.SetLastMask);
  io.Int("ActiveIndex", info.ActiveIndex);
  io.Int("TreeViewHeight", info.TreeViewHeight);
}

template <class Io, class Info>
void BindEditorPane(Io& io, Info& info) {
  BindLook(io, info.Look);
  io.Color("SelectColor", info.SelectColor);
  io.Color("SelectBkColor", info.SelectBkColor);
  io.Bool("ScrollBarH", info.ScrollBarH);
  io.Bool("ScrollBarV", info.ScrollBarV);
  io.Int("TabSpaceCount", info.TabSpaceCount);
}

template <class Io, class Info>
void BindGrepPanel(Io& io, Info& info) {
  // The grep pane keys are the editor pane keys plus the match colours and FileNameOnly, all in
  // section GrepPanel.
  BindEditorPane(io, info);
  io.Color("MatchColor", info.MatchColor);
  io.Color("MatchBkColor", info.MatchBkColor);
  io.Bool("FileNameOnly", info.FileNameOnly);
}

template <class Io, class Info>
void BindMenuInfo(Io& io, Info& info) {
  io.Color("BkColor", info.BkColor);
  io.Color("IconBkColor", info.IconBkColor);
  io.Color("MenuBarColor", info.MenuBarColor);
  io.Bool("FlatMenu", info.FlatMenu);
  io.Bool("NoIcon", info.NoIcon);
}

template <class Io, class Info>
void BindToolTipInfo(Io& io, Info& info) {
  io.Color("HintColor", info.HintColor);
  io.Bool("HintShortCut", info.HintShortCut);
}

template <class Io, class Info>
void BindFindInfo(Io& io, Info& info) {
  io.Bool("AutoComplete", info.AutoComplete);
  io.Bool("WordFromCaret", info.WordFromCaret);
  io.Bool("GrepDirFromFileView", info.GrepDirFromFileView);
  io.Int("FindMaxHistory", info.FindMaxHistory);
  io.Int("ReplaceMaxHistory", info.ReplaceMaxHistory);
}

}  // namespace

// Default look for the browser, favourites and file panes. Size and colours come from TPanelLook's
// own defaults.
TPanelLook TreePaneLook() {
  TPanelLook look;
  look.FontName = "MS UI Gothic";
  return look;
}

// Default look for the output and grep panes. The font name is converted to code page 932 like the
// other texts.
TPanelLook EditorPaneLook() {
  TPanelLook look;
  look.FontName = Cp932("ＭＳ ゴシック");
  return look;
}

std::array<TToolBarPlace, kPlacedToolBarCount> TGeneralInfo::DefaultToolBarPlaces() {
  // Four bars in a row, two rows; 26 pixels per row, 200 per bar.
  std::array<TToolBarPlace, kPlacedToolBarCount> places{};
  // Index i goes to row i/4 and column i%4. For example, i=5 gives Top 26 and Left 200, and i=3
  // gives Top 0 and Left 600. No bar starts floating.
  for (int i = 0; i < kPlacedToolBarCount; ++i) places[i] = {(i / 4) * 26, (i % 4) * 200, false};
  return places;
}

void ReadHotKey(const TIniFile& ini, std::string& hotKey) { ini.ReadPath(kGeneral, "HotKey", hotKey); }

void ReadGeneralInfo(const TIniFile& ini, TGeneralInfo& info) {
  SectionReader io(ini, kGeneral);
  // WriteGeneralInfo has no matching write, so saving leaves the stored hot key as it is.
  ReadHotKey(ini, info.HotKey);
  BindWindow(io, info);
  BindLayout(io, info);
  BindToolBars(io, info);
  BindOptions(io, info);
  // Clamped after binding, so the value ends up in 0 to 32, the range WriteFileHistory also
  // accepts. A stored 100 becomes 32 and a stored -1 becomes 0.
  info.HistoryNum = std::clamp(info.HistoryNum, 0, kMaxHistoryNum);
}

void WriteGeneralInfo(TIniFile& ini, const TGeneralInfo& info) {
  SectionWriter io(ini, kGeneral);
  // For a minimised or maximised window the position keys are not touched, so the file keeps the
  // last normal-window rectangle while WindowState records the state.
  if (info.WindowState == 0) BindWindow(io, info);
  BindLayout(io, info);
  BindToolBars(io, info);
  BindOptions(io, info);
}

void ReadBrowserPanel(const TIniFile& ini, TBrowserPanelInfo& info) {
  SectionReader io(ini, "BrowserPanel");
  BindBrowserPanel(io, info);
}

void WriteBrowserPanel(TIniFile& ini, const TBrowserPanelInfo& info) {
  SectionWriter io(ini, "BrowserPanel");
  BindBrowserPanel(io, info);
}

void ReadFavPanel(const TIniFile& ini, TFavPanelInfo& info) {
  SectionReader io(ini, "FavPanel");
  BindFavPanel(io, info);
}

void WriteFavPanel(TIniFile& ini, const TFavPanelInfo& info) {
  SectionWriter io(ini, "FavPanel");
  BindFavPanel(io, info);
}

void ReadFilePanel(const TIniFile& ini, TFilePanelInfo& info) {
  SectionReader io(ini, "FilePanel");
  BindFilePanel(io, info);
  // BindFilePanel runs first, so SetLastDir and SetLastMask already hold the file's values when
  // they decide what is read. With a flag off, the field keeps its value; LastMask stays "*.*" by
  // default.
  if (info.SetLastDir) io.Path("LastDir", info.LastDir);
  if (info.SetLastMask) io.Path("LastMask", info.LastMask);
}

void WriteFilePanel(TIniFile& ini, const TFilePanelInfo& info) {
  SectionWriter io(ini, "FilePanel");
  BindFilePanel(io, info);
  // Skipping empty values means an empty field never erases a folder or mask stored earlier.
  if (!info.LastDir.empty()) io.Path("LastDir", info.LastDir);
  if (!info.LastMask.empty()) io.Path("LastMask", info.LastMask);
}

void ReadOutputPanel(const TIniFile& ini, TOutputPanelInfo& info) {
  SectionReader io(ini, "OutputPanel");
  // The output pane has no keys beyond the editor pane ones.
  BindEditorPane(io, info);
}

void WriteOutputPanel(TIniFile& ini, const TOutputPanelInfo& info) {
  SectionWriter io(ini, "OutputPanel");
  BindEditorPane(io, info);
}

void ReadGrepPanel(const TIniFile& ini, TGrepPanelInfo& info) {
  SectionReader io(ini, "GrepPanel");
  BindGrepPanel(io, info);
}

void WriteGrepPanel(TIniFile& ini, const TGrepPanelInfo& info) {
  SectionWriter io(ini, "GrepPanel");
  BindGrepPanel(io, info);
}

void ReadMenuInfo(const TIniFile& ini, TMenuInfo& info) {
  SectionReader io(ini, "MenuInfo");
  BindMenuInfo(io, info);
}

void WriteMenuInfo(TIniFile& ini, const TMenuInfo& info) {
  SectionWriter io(ini, "MenuInfo");
  BindMenuInfo(io, info);
}

void ReadToolTipInfo(const TIniFile& ini, TToolTipInfo& info) {
  SectionReader io(ini, "ToolTipInfo");
  BindToolTipInfo(io, info);
}

void WriteToolTipInfo(TIniFile& ini, const TToolTipInfo& info) {
  SectionWriter io(ini, "ToolTipInfo");
  BindToolTipInfo(io, info);
}

void ReadFindInfo(const TIniFile& ini, TFindInfo& info) {
  SectionReader io(ini, "FindInfo");
  BindFindInfo(io, info);
}

void WriteFindInfo(TIniFile& ini, const TFindInfo& info) {
  SectionWriter io(ini, "FindInfo");
  BindFindInfo(io, info);
}

}  // namespace qv
