// TFormQE2Main: the left pane's window side (what the pane asks of the
// documents), the output and grep panes' looks, and the settings dialogs with
// what the window applies after them.
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include "app/edit_mode_menus.h"
#include "app/settings_dialog_model.h"
#include "app/settings_storage.h"
#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "widgets/editor_font.h"
#include "widgets/grid_painter.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/left_pane.h"
#include "window/left_pane_host.h"
#include "window/main_window.h"
#include "window/settings_color.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

// The commands of the built-in modes' editor settings, by mode number - 1.
constexpr std::string_view kEditModeCommands[] = {
    "ToolEditStd",    "ToolEditCpp",      "ToolEditDelphi",  "ToolEditJava", "ToolEditRuby", "ToolEditPerl",
    "ToolEditPython", "ToolEditVBScript", "ToolEditJScript", "ToolEditHTML", "ToolEditPLSQL"};

}  // namespace

TLeftPane* TFormQE2Main::MakeLeftPane() {
  // The host is created first and owned by the window, so it outlives the pane that refers to it.
  leftPaneHost_ = std::make_unique<TWindowLeftPaneHost>(*this);
  auto* pane = new TLeftPane(*leftPaneHost_, this);
  pane->setObjectName(QStringLiteral("LeftPanel"));
  return pane;
}

TLeftPaneSettings TFormQE2Main::LeftPaneSettings() const {
  TLeftPaneSettings s;
  s.Browser = settings_.BrowserPanel;
  s.Favorites = settings_.FavPanel;
  s.Files = settings_.FilePanel;
  s.ShowBrowserToolBar = settings_.General.ShowToolBar[9];
  s.ShowFavToolBar = settings_.General.ShowToolBar[8];
  const QStringList filters = OpenFilters();
  // The first filter is skipped, and a filter without a closing parenthesis after its last opening
  // one is left out.
  for (int i = 1; i < filters.size(); ++i) {
    // "C/C++ (*.c *.cpp)" -> "*.c;*.cpp"
    const QString& filter = filters[i];
    const int open = filter.lastIndexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) continue;
    // The masks are split on spaces, with empty pieces dropped, and joined with ';'.
    s.MaskItems << filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';'));
  }
  return s;
}

TLeftPane* TFormQE2Main::LeftPaneWidget() const { return leftPane_; }

// --- Pane looks ------------------------------------------------------------------

namespace {

void ApplyLook(TDocumentEditor& pane, const TPanelLook& look, TColorValue selectColor, TColorValue selectBk,
               bool scrollH, bool scrollV, int tab) {
  TEditorPaintSettings& paint = pane.PaintSettings();
  // Each colour that is unset falls back: white background, black text, white selected text on
  // navy.
  paint.Color = SettingsTColor(look.BkColor, clWhite);
  paint.FontColor = SettingsTColor(look.Color, clBlack);
  paint.Select.Color = SettingsTColor(selectColor, clWhite);
  paint.Select.BkColor = SettingsTColor(selectBk, clNavy);
  pane.Editor().Caret().SetTabSpaceCount(tab);
  // A font this system does not have (the settings' defaults name fonts of
  // another system) gives the editors' own fixed-pitch Japanese font.
  const QString family = FromCp932(look.FontName);
  // The font size is held at 4 points or more.
  QFont font = DefaultEditorFont(std::max(4, look.FontSize));
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) font.setFamily(family);
  pane.SetEditorFont(font);
  // The two flags choose among both bars, one bar or none.
  pane.SetScrollBars(scrollH && scrollV ? ssBoth : scrollH ? ssHorizontal : scrollV ? ssVertical : ssNone);
  // The settings take effect only here, after every value above is set.
  pane.ApplySettings();
}

}  // namespace

void TFormQE2Main::ApplyPaneLooks() {
  const TOutputPanelInfo& o = settings_.OutputPanel;
  ApplyLook(*output_, o.Look, o.SelectColor, o.SelectBkColor, o.ScrollBarH, o.ScrollBarV, o.TabSpaceCount);
  const TGrepPanelInfo& g = settings_.GrepPanel;
  ApplyLook(*grep_, g.Look, g.SelectColor, g.SelectBkColor, g.ScrollBarH, g.ScrollBarV, g.TabSpaceCount);
  // Both panes and every open document follow the same wheel settings.
  for (TDocumentEditor* pane : {output_, grep_}) {
    pane->WheelScrollRows = settings_.General.MouseWheelScrollLine;
    pane->WheelScrollsPage = settings_.General.MouseWheelScrollPage;
  }
  for (int i = 0; i < DocumentCount(); ++i) {
    if (TDocumentEditor* editor = EditorAt(i)) {
      editor->WheelScrollRows = settings_.General.MouseWheelScrollLine;
      editor->WheelScrollsPage = settings_.General.MouseWheelScrollPage;
    }
  }
  // The left pane gets its settings rebuilt from the current ones, when it exists.
  if (leftPane_ != nullptr) leftPane_->ApplySettings(LeftPaneSettings());
}

// --- Settings dialogs ----------------------------------------------------------------

void TFormQE2Main::CommandEnvironment1() {
  // The window's current state goes into settings_ first, so the dialog model starts from what is
  // on screen.
  StoreWindowSettings();
  TEnvironment1Model model(settings_, location_.MainSettingsFile());
  if (!prompts_->EditEnvironment1(this, model)) return;
  model.ApplyTo(settings_);
  // The resident flag, the window, and the panes are applied in turn from the accepted settings.
  SetResident(settings_.General.ModePermanent);
  ApplyWindowSettings();
  ApplyPaneLooks();
  Report("settings env1");
  RefreshCommandStates();
}

void TFormQE2Main::CommandEnvironment2() {
  TEnvironment2Model model(settings_, location_.MainSettingsFile());
  if (!prompts_->EditEnvironment2(this, model)) return;
  model.ApplyTo(settings_);
  // Environment 2 covers keys and menus, so shortcuts and both menu sets are rebuilt.
  ApplyShortcuts();
  RebuildUserMenus();
  RebuildMacroMenus();
  Report("settings env2");
  RefreshCommandStates();
}

void TFormQE2Main::ReapplyMode(int number) {
  std::vector<TEditModeDocument> documents;
  std::vector<TDocumentEditor*> editors;
  for (int i = 0; i < DocumentCount(); ++i) {
    if (TDocumentEditor* editor = EditorAt(i)) {
      // docs_.At(i) and EditorAt(i) share the same index, so each editor is paired with its own
      // file name.
      documents.push_back({editor->Control(), docs_.At(i).FileName});
      editors.push_back(editor);
    }
  }
  // The mode is reapplied to every open document, and the editors are redrawn afterwards.
  modes_.Reapply(number, documents);
  for (TDocumentEditor* editor : editors) editor->Refresh();
  RefreshStatusBar();
}

void TFormQE2Main::CommandEditorSettings(int number) {
  TEditorSettingsModel model(modes_, location_, number);
  if (!prompts_->EditEditorSettings(this, model)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReapplyMode(number);
  // The wait cursor covers only the reapply; the outline refresh after it runs with the normal
  // cursor.
  QApplication::restoreOverrideCursor();
  if (leftPane_ != nullptr) leftPane_->RefreshOutline();
  Report("settings mode " + std::to_string(number));
}

void TFormQE2Main::CommandAddUserMode() {
  if (!modes_.CanAddUserMode()) {
    Ask(U(ApplicationTitleFor(viewMode_)), "ユーザ設定はこれ以上追加できません。", TIcon::Information, TButtons::Ok);
    return;
  }
  // The model picks the new mode's number, which the reapply and report then use.
  std::unique_ptr<TEditorSettingsModel> model = TEditorSettingsModel::NewUserMode(modes_, location_, templateProps_);
  if (!prompts_->EditEditorSettings(this, *model)) return;
  ReapplyMode(model->Number());
  Report("settings add mode " + std::to_string(model->Number()));
  RefreshCommandStates();
}

void TFormQE2Main::CommandDeleteUserModes() {
  // A cancelled dialog changes nothing.
  if (!prompts_->DeleteUserModes(this, modes_, location_)) return;
  // Open documents keep the settings they have; their titles may now name
  // no mode, which the status bar shows as it finds it.
  RefreshStatusBar();
  RefreshCommandStates();
  Report("settings delete modes");
}

bool TFormQE2Main::RunSettingsCommand(std::string_view name) {
  // The fixed names are checked first, then the left pane's commands, then the mode table. False
  // means the name is no settings command at all.
  if (name == "ToolEnv1") CommandEnvironment1();
  else if (name == "ToolEnv2") CommandEnvironment2();
  else if (name == "ToolEditUserAdd") CommandAddUserMode();
  else if (name == "ToolEditUserDel") CommandDeleteUserModes();
  else if (leftPane_ != nullptr && leftPane_->HasCommand(name)) leftPane_->RunCommand(name);
  else {
    for (std::size_t i = 0; i < std::size(kEditModeCommands); ++i) {
      if (kEditModeCommands[i] == name) {
        // The table position plus emStd gives the mode number; for example, "ToolEditJava" at
        // position 3 gives emStd + 3.
        CommandEditorSettings(static_cast<int>(i) + emStd);
        return true;
      }
    }
    return false;
  }
  return true;
}

void TFormQE2Main::FillEditorSettingsMenu(QMenu* menu) {
  menu->clear();
  const std::vector<TEditModeMenuItem> items = EditorSettingsMenuItems(modes_);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The built-in modes' commands, captioned by their modes' titles.
    QAction* action = Action(kEditModeCommands[static_cast<std::size_t>(items[i].Number - emStd)]);
    if (action == nullptr) continue;
    action->setText(FromCp932(items[i].Caption));
    menu->addAction(action);
  }
  QMenu* user = menu->addMenu(QStringLiteral("ユーザ設定(&U)"));
  user->setObjectName(QStringLiteral("miUserModes"));
  if (QAction* add = Action("ToolEditUserAdd")) {
    // Add is disabled when no more user modes fit, and Delete when there are none.
    add->setEnabled(modes_.CanAddUserMode());
    user->addAction(add);
  }
  if (QAction* del = Action("ToolEditUserDel")) {
    del->setEnabled(modes_.UserModeCount() > 0);
    user->addAction(del);
  }
  const std::vector<TEditModeMenuItem> users = UserSettingsMenuItems(modes_);
  // The separator appears only when there are user modes to list below it.
  if (!users.empty()) user->addSeparator();
  for (const TEditModeMenuItem& item : users) {
    const int number = item.Number;
    // Each user mode gets its own menu action. Clearing the menu at the top keeps refills from
    // stacking old entries.
    connect(user->addAction(FromCp932(item.Caption)), &QAction::triggered, this,
            [this, number] { CommandEditorSettings(number); });
  }
}

}  // namespace qv
