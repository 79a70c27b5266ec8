/*
 * Holds the fixed table of commands, each with a name, caption, shortcut text, group, enabling
 * rule and built and checkable flags, made once on first use. From it come the answer to whether a
 * rule is enabled in a context, the built-in shortcut map, the reload items per text code, and the
 * menu bar and toolbar layouts. Layouts name commands by Name; each name is looked up with
 * FindCommand, and entries whose command is missing or not built are dropped together with the
 * separators they would leave stranded.
 */
#include "app/command_table.h"

#include <algorithm>

#include "app/comma_text.h"
#include "textio/codes.h"

namespace qv {
namespace {


// Built defaults to true and Checkable to false, so only the toggled entries pass both flags.
TCommandInfo Cmd(std::string_view name, std::string_view caption, std::string_view shortcut,
                 TCommandGroup group, TCommandRule rule, bool built = true, bool checkable = false) {
  TCommandInfo info;
  info.Name = name;
  info.Caption = caption;
  info.Shortcut = shortcut;
  info.Group = group;
  info.Rule = rule;
  info.Built = built;
  info.Checkable = checkable;
  return info;
}

// The order here is the order CommandTable returns; FindCommand stops at the first entry of a
// name, so only that entry of any repeated name would be seen.
std::vector<TCommandInfo> MakeTable() {
  std::vector<TCommandInfo> t;
  // File.
  t.push_back(Cmd("FileNew", "新規作成(&N)", "Ctrl+N", cgFile, crNotView1));
  t.push_back(Cmd("FileOpen", "開く(&O)...", "Ctrl+O", cgFile, crAlways));
  t.push_back(Cmd("FileInsert", "挿入(&I)...", "Ctrl+I", cgFile, crWritable));
  t.push_back(Cmd("FileFetchText", "テキスト抽出(&T)...", "", cgFile, crFetchText));
  t.push_back(Cmd("FileClose", "閉じる(&C)", "Ctrl+F4", cgFile, crDocument));
  t.push_back(Cmd("FileCloseAll", "すべて閉じる(&L)", "", cgFile, crDocument));
  t.push_back(Cmd("FileSave", "上書き保存(&S)", "Ctrl+S", cgFile, crWritable));
  t.push_back(Cmd("FileSaveAs", "名前を付けて保存(&A)...", "", cgFile, crDocument));
  t.push_back(Cmd("FileSaveAll", "すべて保存(&V)", "", cgFile, crSaveAll));
  t.push_back(Cmd("FileReLoadAuto", "自動判別(&A)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadCurrent", "現在の文字コード(&C)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadJIS", "JIS(&J)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadEUC", "EUC(&E)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadSJIS", "SJIS(&S)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadUnicodeLE", "UnicodeLE(&U)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadUnicodeBE", "UnicodeBE(&B)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadUTF8", "UTF-8(&8)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileReLoadUTF8N", "UTF-8N(&N)", "", cgFile, crFileExists, true, true));
  t.push_back(Cmd("FileSaveCode", "文字/改行コード指定保存(&K)...", "", cgFile, crDocument));
  t.push_back(Cmd("FileClearHistory", "履歴を消去(&D)", "", cgFile, crAlways));
  t.push_back(Cmd("FileExit", "終了(&X)", "", cgFile, crAlways));
  t.push_back(Cmd("FileQuit", "常駐を解除して終了(&Q)", "", cgFile, crTrayVisible));
  // Edit.
  t.push_back(Cmd("EditUndo", "元に戻す(&U)", "Ctrl+Z", cgEdit, crUndo));
  t.push_back(Cmd("EditUndoAll", "すべて元に戻す(&L)", "", cgEdit, crUndo));
  // The shortcut field is comma text: "Ctrl+Y,Shift+Ctrl+Z" becomes two keys for one command
  // through BuiltInShortcuts.
  t.push_back(Cmd("EditRedo", "やり直し(&R)", "Ctrl+Y,Shift+Ctrl+Z", cgEdit, crRedo));
  t.push_back(Cmd("EditCut", "切り取り(&T)", "Ctrl+X", cgEdit, crCut));
  t.push_back(Cmd("EditCopy", "コピー(&C)", "Ctrl+C", cgEdit, crCopy));
  t.push_back(Cmd("EditPaste", "貼り付け(&P)", "Ctrl+V", cgEdit, crPaste));
  t.push_back(Cmd("EditCopyQuote", "引用符付きコピー(&I)", "", cgEdit, crCopy));
  t.push_back(Cmd("EditPasteQuote", "引用符付き貼り付け(&Q)", "", cgEdit, crPaste));
  t.push_back(Cmd("EditCopyFileName", "ファイル名をコピー(&F)", "", cgEdit, crDocument));
  t.push_back(Cmd("EditDelete", "削除(&D)", "", cgEdit, crCut));
  t.push_back(Cmd("EditSelectAll", "すべて選択(&A)", "Ctrl+A", cgEdit, crEditor));
  t.push_back(Cmd("EditBoxMode", "矩形選択(&B)", "", cgEdit, crEditor, true, true));
  t.push_back(Cmd("EditFormatIndent", "インデント(&I)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatUnIndent", "アンインデント(&J)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatCommentOut", "コメントアウト(&K)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatUnCommentOut", "アンコメントアウト(&V)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatTrim", "トリム・左右(&T)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatTrimLeft", "トリム・左(&L)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatTrimRight", "トリム・右(&R)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditFormatSort", "ソート(&S)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditConvIme", "再変換(&R)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToUpper", "小文字->大文字変換(&U)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToLower", "大文字->小文字変換(&L)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToZenkaku", "半角->全角変換(&Z)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToHankaku", "全角->半角変換(&H)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToKana", "ひらがな->カタカナ変換(&K)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToHira", "カタカナ->ひらがな変換(&G)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToSpace", "TAB->スペース変換(&S)", "", cgEdit, crCut));
  t.push_back(Cmd("EditConvToTab", "スペース->TAB変換(&T)", "", cgEdit, crCut));
  t.push_back(Cmd("EditInsertDateTime", "現在の日時(&N)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditInsertDate", "現在の日付(&D)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditInsertTime", "現在の時刻(&T)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditInsertFileName", "ファイル名(&F)", "", cgEdit, crWritable));
  t.push_back(Cmd("EditReadOnly", "書き換え禁止(&E)", "", cgEdit, crReadOnlyToggle, true, true));
  // Search.
  t.push_back(Cmd("SearchFind", "検索(&F)...", "Ctrl+F", cgSearch, crDocument));
  t.push_back(Cmd("SearchFindNext", "次を検索(&N)", "F3", cgSearch, crDocument));
  t.push_back(Cmd("SearchFindPrev", "前を検索(&P)", "Shift+F3", cgSearch, crDocument));
  t.push_back(Cmd("SearchReplace", "置換(&R)...", "Ctrl+R", cgSearch, crWritable));
  t.push_back(Cmd("SearchFindMark", "強調表示/解除(&S)", "Ctrl+F3", cgSearch, crDocument));
  t.push_back(Cmd("SearchGotoLine", "指定行(&J)...", "Ctrl+J", cgSearch, crDocument));
  t.push_back(Cmd("SearchTagJump", "タグジャンプ(&T)", "Shift+F10", cgSearch, crAlways));
  t.push_back(Cmd("SearchBracketJump", "対応する括弧にジャンプ(&B)", "", cgSearch, crDocument));
  t.push_back(Cmd("SearchMarkSetReset", "マークの設定/解除(&M)", "Ctrl+M", cgSearch, crDocument));
  t.push_back(Cmd("SearchMarkNext", "次のマークを検索(&D)", "Ctrl+PgDn", cgSearch, crDocument));
  t.push_back(Cmd("SearchMarkPrev", "前のマークを検索(&U)", "Ctrl+PgUp", cgSearch, crDocument));
  t.push_back(Cmd("SearchMarkResetAll", "すべてのマークを解除(&C)", "", cgSearch, crDocument));
  t.push_back(Cmd("SearchGrep", "GREP(&G)...", "Ctrl+G", cgSearch, crAlways));
  // View.
  t.push_back(Cmd("ViewLeftPanel", "左パネル(&L)", "", cgView, crAlways, true, true));
  t.push_back(Cmd("ViewBottomPanel", "下パネル(&B)", "", cgView, crAlways, true, true));
  t.push_back(Cmd("ViewControlBar", "コントロールバー(&C)", "", cgView, crAlways, true, true));
  t.push_back(Cmd("ViewStatusBar", "ステータスバー(&S)", "", cgView, crAlways, true, true));
  t.push_back(Cmd("ViewMarkRet", "改行記号(&0)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkTab", "TAB記号(&1)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkSpace", "半角空白記号(&2)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkDBSpace", "全角空白記号(&3)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkEof", "EOF記号(&4)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkWrap", "折り返し記号(&5)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewMarkUnderline", "アンダーライン(&6)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewRuler", "ルーラ(&R)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewLeftBar", "行番号(&E)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewVerticalLine", "基準線(&V)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewStayOnTop", "常に手前に表示(&O)", "", cgView, crAlways, true, true));
  t.push_back(Cmd("ViewTabNext", "次のタブ(&N)", "Ctrl+Tab", cgView, crAlways));
  t.push_back(Cmd("ViewTabPrev", "前のタブ(&P)", "Shift+Ctrl+Tab", cgView, crAlways));
  t.push_back(Cmd("ViewPanelChange", "パネル切り替え(&G)", "F12", cgView, crAlways));
  t.push_back(Cmd("ViewWordWrapNone", "折り返さない(&N)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewWordWrapColumn", "指定桁で折り返す(&C)", "", cgView, crDocument, true, true));
  t.push_back(Cmd("ViewWordWrapWindow", "ウインドウ幅で折り返す(&W)", "", cgView, crDocument, true, true));
  // Tool.
  t.push_back(Cmd("ToolEnv1", "環境設定１(&1)...", "", cgTool, crAlways));
  t.push_back(Cmd("ToolEnv2", "環境設定２(&2)...", "", cgTool, crAlways));
  // Each edit-mode command is made with an empty caption and no shortcut, and is enabled under
  // every context.
  for (std::string_view mode : {"ToolEditStd", "ToolEditCpp", "ToolEditDelphi", "ToolEditJava",
                                "ToolEditPerl", "ToolEditRuby", "ToolEditPython", "ToolEditVBScript",
                                "ToolEditJScript", "ToolEditHTML", "ToolEditPLSQL"}) {
    t.push_back(Cmd(mode, "", "", cgTool, crAlways));
  }
  t.push_back(Cmd("ToolEditUserAdd", "追加(&A)...", "", cgTool, crAlways));
  t.push_back(Cmd("ToolEditUserDel", "削除(&D)...", "", cgTool, crAlways));
  t.push_back(Cmd("ToolExecDos", "コマンド実行(&D)...", "", cgTool, crAlways));
  t.push_back(Cmd("ToolExecBrowser", "ブラウザ実行(&B)", "", cgTool, crHtml));
  t.push_back(Cmd("ToolSendMail", "メール送信(&S)...", "", cgTool, crDocument));
  t.push_back(Cmd("ToolMacroStop", "マクロの実行を中止(&Q)", "", cgTool, crMacroRunning));
  // The key-macro commands' states follow the macro's state (the window).
  t.push_back(Cmd("ToolKeyMacroRecord", "キー操作の記録/停止(&R)", "", cgTool, crAlways, true, true));
  t.push_back(Cmd("ToolKeyMacroPlay", "キー操作の再生(&P)", "", cgTool, crAlways));
  t.push_back(Cmd("ToolKeyMacroSaveAs", "キー操作を保存(&A)...", "", cgTool, crAlways));
  t.push_back(Cmd("ToolKeyMacroOpen", "キー操作の読込み(&O)...", "", cgTool, crAlways));
  // Help.
  t.push_back(Cmd("HelpReadme", "Readme.txt(&R)", "", cgHelp, crAlways));
  t.push_back(Cmd("HelpVersion", "バージョン情報(&V)...", "", cgHelp, crAlways));
  // Pane commands (left pane pages, output pane).
  t.push_back(Cmd("BrowserUpdate", "更新", "", cgPane, crAlways));
  t.push_back(Cmd("BrowserSync", "同期", "", cgPane, crAlways));
  t.push_back(Cmd("FavAdd", "お気に入りに追加(&A)", "", cgPane, crAlways));
  t.push_back(Cmd("FavDel", "お気に入りから削除(&D)", "", cgPane, crAlways));
  t.push_back(Cmd("FavFolder", "フォルダを作成(&F)", "", cgPane, crAlways));
  t.push_back(Cmd("FavUp", "上に移動(&U)", "", cgPane, crAlways));
  t.push_back(Cmd("FavDown", "下に移動(&N)", "", cgPane, crAlways));
  t.push_back(Cmd("FavOpen", "ファイルを開く(&O)", "", cgPane, crAlways));
  t.push_back(Cmd("FavExpandAll", "すべて展開(&X)", "", cgPane, crAlways));
  t.push_back(Cmd("FavEdit", "編集(&E)", "", cgPane, crAlways));
  t.push_back(Cmd("FavAddCurrentOpen", "現在開いているファイルを追加(&Z)", "", cgPane, crAlways));
  t.push_back(Cmd("FileViewUpdate", "更新", "", cgPane, crAlways));
  t.push_back(Cmd("OutputStdin", "標準入力/コマンド入力", "", cgPane, crAlways));
  return t;
}

}  // namespace

const std::vector<TCommandInfo>& CommandTable() {
  // Made on the first call and kept for the rest of the process, so the pointers FindCommand
  // returns into it stay valid.
  static const std::vector<TCommandInfo> table = MakeTable();
  return table;
}

// A linear search over the whole table; an unknown name gives nullptr, which every caller in this
// file checks before use.
const TCommandInfo* FindCommand(std::string_view name) {
  for (const TCommandInfo& info : CommandTable()) {
    if (info.Name == name) return &info;
  }
  return nullptr;
}

// Document rules use ReadOnly of the document, editor rules use EditorReadOnly; copying still
// works in a read-only editor while cut, paste, undo and redo do not. ViewMode 1 is the "-v" mode:
// crNotView1 and crReadOnlyToggle are off only there, while crSaveAll needs ViewMode 0, so both
// "-v" and "-ve" turn off saving all.
bool CommandEnabled(TCommandRule rule, const TCommandContext& c) {
  switch (rule) {
    case crAlways: return true;
    case crNotView1: return c.ViewMode != 1;
    case crDocument: return c.HasDocument;
    case crWritable: return c.HasDocument && !c.ReadOnly;
    case crFetchText: return c.ConverterExists;
    case crSaveAll: return c.HasDocument && c.ViewMode == 0;
    case crTrayVisible: return c.TrayVisible;
    case crFileExists: return c.HasDocument && c.FileExists;
    case crReadOnlyToggle: return c.HasDocument && c.ViewMode != 1;
    case crUndo: return c.HasEditor && c.CanUndo && !c.EditorReadOnly;
    case crRedo: return c.HasEditor && c.CanRedo && !c.EditorReadOnly;
    case crCut: return c.HasEditor && c.Selected && !c.EditorReadOnly;
    case crCopy: return c.HasEditor && c.Selected;
    case crPaste: return c.HasEditor && c.ClipboardHasText && !c.EditorReadOnly;
    case crEditor: return c.HasEditor;
    case crHtml: return c.HasDocument && c.HtmlDocument;
    case crMacroRunning: return c.MacroRunning;
  }
  // Reached only for a rule value none of the cases name.
  return false;
}

// Every name in kShortcutCommands gets a key, with an empty list when the command is not in the
// table or has no shortcut; emplace keeps the first entry if a name repeats.
TShortcutMap BuiltInShortcuts() {
  TShortcutMap map;
  for (std::string_view name : kShortcutCommands) {
    const TCommandInfo* info = FindCommand(name);
    std::vector<std::string> keys;
    if (info != nullptr && !info->Shortcut.empty()) keys = SplitCommaText(info->Shortcut);
    map.emplace(std::string(name), std::move(keys));
  }
  return map;
}

// Code -1 stands for detection and 0 for the code the document has now; the other items carry the
// text-code constants from textio/codes.h.
const std::vector<TReloadItem>& ReloadItems() {
  static const std::vector<TReloadItem> items = {
      {"FileReLoadAuto", -1},         {"FileReLoadCurrent", 0},
      {"FileReLoadSJIS", tcSjis},     {"FileReLoadEUC", tcEuc},
      {"FileReLoadJIS", tcJis},       {"FileReLoadUnicodeLE", tcUnicodeLe},
      {"FileReLoadUnicodeBE", tcUnicodeBe}, {"FileReLoadUTF8", tcUtf8},
      {"FileReLoadUTF8N", tcUtf8N},
  };
  return items;
}

std::string_view CheckedReloadItem(int textCode) {
  for (const TReloadItem& item : ReloadItems()) {
    // The Code > 0 test leaves out detection (-1) and the current code (0), so neither is ever
    // returned; a code that no item carries falls back to the SJIS item, for example tcUtf8 gives
    // "FileReLoadUTF8" and an unlisted code gives "FileReLoadSJIS".
    if (item.Code > 0 && item.Code == textCode) return item.Name;
  }
  return "FileReLoadSJIS";
}

namespace {

using E = TMenuEntry;
// Command entries carry only the name; the caption is left empty because it comes from the table
// entry of that name.
E C(std::string_view name) { return {E::meCommand, name, {}}; }
E S() { return {E::meSeparator, {}, {}}; }
// A submenu entry is never looked up in the table, so Tidy keeps it whatever its name.
E Sub(std::string_view name, std::string_view caption) { return {E::meSubmenu, name, caption}; }

// Drops commands that are not built, then separators that lead, trail or
// follow another separator.
std::vector<TMenuEntry> Tidy(const std::vector<TMenuEntry>& entries) {
  std::vector<TMenuEntry> out;
  for (const TMenuEntry& e : entries) {
    if (e.Kind == E::meCommand) {
      const TCommandInfo* info = FindCommand(e.Name);
      if (info == nullptr || !info->Built) continue;
    }
    // Since dropped commands are never added to out, separators around them meet and collapse:
    // [unbuilt, S, x, S, S] becomes [x, S] here and [x] once the trailing separators go.
    if (e.Kind == E::meSeparator && (out.empty() || out.back().Kind == E::meSeparator)) continue;
    out.push_back(e);
  }
  while (!out.empty() && out.back().Kind == E::meSeparator) out.pop_back();
  return out;
}

}  // namespace

// Menu entries are given by command name and kind; the same command may appear in two menus, as
// the tab commands do under View and Window.
std::vector<TMenuLayout> MenuBarLayout() {
  std::vector<TMenuLayout> bar = {
      {"ファイル(&F)",
       {C("FileNew"), C("FileOpen"), Sub("History", "履歴(&H)"), S(), C("FileInsert"),
        C("FileFetchText"), S(), C("FileClose"), C("FileCloseAll"), S(), C("FileSave"),
        C("FileSaveAs"), C("FileSaveAll"), S(), Sub("ReLoad", "文字コード指定再読込(&R)"),
        C("FileSaveCode"), S(), C("FileExit"), C("FileQuit")}},
      {"編集(&E)",
       {C("EditUndo"), C("EditUndoAll"), C("EditRedo"), S(), C("EditCut"), C("EditCopy"),
        C("EditPaste"), C("EditDelete"), S(), C("EditCopyQuote"), C("EditPasteQuote"),
        C("EditCopyFileName"), S(), C("EditSelectAll"), C("EditBoxMode"), S(),
        Sub("Format", "整形(&X)"), Sub("Conv", "変換(&Y)"), Sub("Insert", "挿入(&Z)"), S(),
        Sub("EditMacros", "編集マクロ(&M)"), S(),
        C("EditReadOnly")}},
      {"検索(&S)",
       {C("SearchFind"), C("SearchFindNext"), C("SearchFindPrev"), C("SearchFindMark"),
        C("SearchReplace"), S(), C("SearchGotoLine"), C("SearchTagJump"), C("SearchBracketJump"),
        S(), C("SearchMarkSetReset"), C("SearchMarkNext"), C("SearchMarkPrev"),
        C("SearchMarkResetAll"), S(), C("SearchGrep")}},
      {"表示(&V)",
       {C("ViewLeftPanel"), C("ViewBottomPanel"), S(), C("ViewControlBar"),
        Sub("ToolBars", "ツールバー(&T)"), C("ViewStatusBar"), S(), Sub("Marks", "記号(&M)"),
        C("ViewLeftBar"), C("ViewRuler"), C("ViewVerticalLine"), Sub("Wrap", "折り返し(&W)"), S(),
        Sub("EditModes", "編集モード(&D)"), S(), C("ViewStayOnTop"), C("ViewTabNext"),
        C("ViewTabPrev"), C("ViewPanelChange")}},
      {"ツール(&T)",
       {C("ToolEnv1"), C("ToolEnv2"), Sub("EditorSettings", "エディタ設定(&E)"), S(), C("ToolExecDos"), Sub("Tools", "ツール実行(&W)"),
        Sub("Browsers", "ブラウザ実行(&B)"), Sub("Macros", "マクロ実行(&M)"), C("ToolSendMail"), S(), C("ToolKeyMacroRecord"), C("ToolKeyMacroPlay"),
        C("ToolKeyMacroSaveAs"), C("ToolKeyMacroOpen")}},
      {"ウインドウ(&W)", {C("ViewTabNext"), C("ViewTabPrev"), S(), Sub("Documents", "")}},
      {"ヘルプ(&H)", {Sub("Helps", "ヘルプ(&H)"), S(), C("HelpReadme"), C("HelpVersion")}},
  };
  // Each menu is tidied first, then menus with nothing left are removed; a menu holding a submenu
  // entry is never removed, since Tidy keeps those.
  for (TMenuLayout& menu : bar) menu.Entries = Tidy(menu.Entries);
  bar.erase(std::remove_if(bar.begin(), bar.end(), [](const TMenuLayout& m) { return m.Entries.empty(); }),
            bar.end());
  return bar;
}

// Each row is filtered by the same rules as Tidy, with the string "-" as the separator: commands
// that are missing or not built are dropped, and separators that lead, trail or follow another go.
std::vector<std::vector<std::string_view>> ToolBarLayout() {
  const std::vector<std::vector<std::string_view>> all = {
      {"FileNew", "FileOpen", "FileSave", "FileSaveAll", "-", "FileClose"},
      {"EditUndo", "EditRedo", "-", "EditCut", "EditCopy", "EditPaste"},
      {"SearchFind", "SearchFindNext", "SearchFindPrev", "SearchReplace", "-", "SearchGotoLine",
       "SearchGrep"},
      {"ViewLeftPanel", "ViewBottomPanel", "-", "ViewLeftBar", "ViewRuler"},
      {"ToolExecDos", "ToolExecBrowser"},
      {"ToolKeyMacroRecord", "ToolKeyMacroPlay"},
      {"ToolSendMail"},
      {"HelpVersion"},
  };
  std::vector<std::vector<std::string_view>> bars;
  for (const auto& bar : all) {
    std::vector<std::string_view> kept;
    for (std::string_view name : bar) {
      if (name == "-") {
        // A separator is kept only right after a kept button, so one in front of a dropped command
        // still shows until the row's end is trimmed.
        if (!kept.empty() && kept.back() != "-") kept.push_back(name);
        continue;
      }
      const TCommandInfo* info = FindCommand(name);
      if (info != nullptr && info->Built) kept.push_back(name);
    }
    while (!kept.empty() && kept.back() == "-") kept.pop_back();
    // A row left empty is still pushed, so every row keeps its position in the result.
    bars.push_back(std::move(kept));
  }
  return bars;
}

const std::vector<std::string_view>& ToolBarCaptions() {
  // Ten captions are listed, in a fixed order, apart from the layout rows.
  static const std::vector<std::string_view> captions = {
      "ファイル(&F)", "編集(&E)",  "検索(&S)", "表示(&V)",       "ツール1(&1)",
      "ツール2(&2)",  "ツール3(&3)", "ヘルプ(&H)", "ソースブラウザ(&B)", "お気に入り(&A)"};
  return captions;
}

}  // namespace qv
