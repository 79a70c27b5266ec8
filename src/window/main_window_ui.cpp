// TFormQE2Main: actions, menus and tool bars built from the command table,
// the panes and the status bar, and the View menu's commands.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "app/comma_text.h"
#include "app/edit_mode_menus.h"
#include "app/settings_values.h"
#include "app/tools_model.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/left_pane.h"
#include "window/main_window.h"
#include "window/utf8_text.h"

namespace qv {

// Builds Qt portable text in the order Ctrl, Alt, Shift and then the key, renaming keys found in
// the table; e.g. a parsed PgDn with Ctrl set becomes "Ctrl+PgDown". Unparsed text or an empty key
// gives an empty sequence, which callers skip.
QKeySequence KeySequenceOf(std::string_view text) {
  const std::optional<TShortcutText> parsed = ParseShortcutText(text);
  if (!parsed || parsed->Key.empty()) return {};
  static const std::map<std::string, const char*, std::less<>> kNames = {
      {"BkSp", "Backspace"}, {"Tab", "Tab"},   {"Esc", "Esc"},     {"Enter", "Return"},
      {"Space", "Space"},    {"PgUp", "PgUp"}, {"PgDn", "PgDown"}, {"End", "End"},
      {"Home", "Home"},      {"Left", "Left"}, {"Up", "Up"},       {"Right", "Right"},
      {"Down", "Down"},      {"Ins", "Ins"},   {"Del", "Del"}};
  QString portable;
  if (parsed->Ctrl) portable += QStringLiteral("Ctrl+");
  if (parsed->Alt) portable += QStringLiteral("Alt+");
  if (parsed->Shift) portable += QStringLiteral("Shift+");
  const auto named = kNames.find(parsed->Key);
  // Keys not in the table pass through as they stand.
  portable += named != kNames.end() ? QString::fromLatin1(named->second) : QString::fromStdString(parsed->Key);
  return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

namespace {

// The View commands that switch one setting of the active editor.
bool IsEditorToggle(std::string_view name) {
  // substr(0, 8) never reads past a shorter name, and the prefix matches every ViewMark command.
  return name.substr(0, 8) == "ViewMark" || name == "ViewRuler" || name == "ViewLeftBar" ||
         name == "ViewVerticalLine";
}

}  // namespace

QAction* TFormQE2Main::Action(std::string_view name) const {
  const auto it = actions_.find(name);
  // Returns null for a name that has no built action.
  return it == actions_.end() ? nullptr : it->second;
}

void TFormQE2Main::BuildActions() {
  for (const TCommandInfo& info : CommandTable()) {
    // Commands not marked Built get no action, so Action returns null for them.
    if (!info.Built) continue;
    auto* action = new QAction(U(info.Caption), this);
    action->setObjectName(QStringLiteral("Action") + U(info.Name));
    action->setCheckable(info.Checkable);
    action->setShortcutContext(Qt::WindowShortcut);
    const std::string name(info.Name);
    connect(action, &QAction::triggered, this, [this, name](bool checked) {
      // Names starting with View go to RunViewCommand with the new checked state; every other
      // command goes to RunCommand.
      if (name.substr(0, 4) == "View") RunViewCommand(name, checked);
      else RunCommand(name);
    });
    addAction(action);  // shortcuts work with the menu bar hidden too
    // If a name repeats, emplace keeps the first action in the map.
    actions_.emplace(name, action);
  }
  ApplyShortcuts();
}

void TFormQE2Main::ApplyShortcuts() {
  // Each action's shortcuts are replaced: an action with no entry in the settings loses any it
  // had, and texts that do not parse are dropped.
  for (const auto& [name, action] : actions_) {
    QList<QKeySequence> keys;
    const auto it = settings_.ShortCut.find(name);
    if (it != settings_.ShortCut.end()) {
      for (const std::string& text : it->second) {
        const QKeySequence key = KeySequenceOf(text);
        if (!key.isEmpty()) keys << key;
      }
    }
    action->setShortcuts(keys);
  }
}

void TFormQE2Main::BuildMenus() {
  for (const TMenuLayout& layout : MenuBarLayout()) {
    QMenu* menu = menuBar()->addMenu(U(layout.Caption));
    // Every top menu refreshes command states just before it shows.
    connect(menu, &QMenu::aboutToShow, this, &TFormQE2Main::RefreshCommandStates);
    for (const TMenuEntry& entry : layout.Entries) {
      switch (entry.Kind) {
        case TMenuEntry::meSeparator: menu->addSeparator(); break;
        case TMenuEntry::meCommand: menu->addAction(Action(entry.Name)); break;
        case TMenuEntry::meSubmenu: {
          const std::string name(entry.Name);
          // Documents is not a real submenu: its entries are appended to the parent menu itself on
          // each show.
          if (name == "Documents") {
            // The open documents, listed at the end of the Window menu.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillDynamicMenu(menu, "Documents"); });
            break;
          }
          QMenu* sub = menu->addMenu(U(entry.Caption));
          sub->setObjectName(QStringLiteral("mi") + QString::fromStdString(name));
          connect(sub, &QMenu::aboutToShow, this, [this, sub, name] { FillDynamicMenu(sub, name); });
          // Also filled once now, so the submenu has its items before it is first opened.
          FillDynamicMenu(sub, name);
          break;
        }
      }
    }
  }
}

void TFormQE2Main::FillDynamicMenu(QMenu* menu, std::string_view name) {
  // States are refreshed first, so the shared actions added below show their current enabled and
  // checked states.
  RefreshCommandStates();
  // History, EditModes and Documents are rebuilt on every show; the fixed lists are filled only
  // while the menu is still empty.
  if (name == "History") {
    menu->clear();
    const std::vector<std::string> captions = fileHistory_.MenuCaptions(settings_.General.HistoryNum);
    const int shown = static_cast<int>(captions.size());
    for (const std::string& caption : captions) {
      menu->addAction(QString::fromStdString(caption), this, [this, caption, shown] {
        // The caption and the number of entries shown together give back the path.
        const std::string path = THistoryList::PathFromCaption(caption, shown);
        if (OpenDocument(path)) AddToHistory(path);
      });
    }
    if (!captions.empty()) menu->addSeparator();
    if (QAction* clear = Action("FileClearHistory")) menu->addAction(clear);
  } else if (name == "ReLoad") {
    if (menu->isEmpty()) {
      for (const TReloadItem& item : ReloadItems()) menu->addAction(Action(item.Name));
      // A separator goes before the FileReLoadSJIS entry.
      menu->insertSeparator(Action("FileReLoadSJIS"));
    }
  } else if (name == "ToolBars") {
    if (menu->isEmpty()) {
      for (QAction* toggle : toolBarToggles_) menu->addAction(toggle);
    }
  } else if (name == "Format" || name == "Conv" || name == "Insert") {
    if (menu->isEmpty()) {
      // A "-" in these lists stands for a separator, and commands with no action are skipped.
      static const std::map<std::string_view, std::vector<const char*>> kItems = {
          {"Format",
           {"EditFormatIndent", "EditFormatUnIndent", "-", "EditFormatCommentOut", "EditFormatUnCommentOut", "-",
            "EditFormatTrim", "EditFormatTrimLeft", "EditFormatTrimRight", "-", "EditFormatSort"}},
          {"Conv",
           {"EditConvIme", "-", "EditConvToUpper", "EditConvToLower", "-", "EditConvToZenkaku", "EditConvToHankaku", "-",
            "EditConvToKana", "EditConvToHira", "-", "EditConvToSpace", "EditConvToTab"}},
          {"Insert", {"EditInsertDateTime", "EditInsertDate", "EditInsertTime", "-", "EditInsertFileName"}}};
      for (const char* command : kItems.at(name)) {
        if (std::string_view(command) == "-") menu->addSeparator();
        else if (QAction* action = Action(command)) menu->addAction(action);
      }
    }
  } else if (name == "Marks") {
    if (menu->isEmpty()) {
      for (const char* command : {"ViewMarkRet", "ViewMarkTab", "ViewMarkSpace", "ViewMarkDBSpace",
                                  "ViewMarkEof", "ViewMarkWrap", "ViewMarkUnderline"}) {
        menu->addAction(Action(command));
      }
    }
  } else if (name == "Wrap") {
    if (menu->isEmpty()) {
      // The group, owned by the menu, makes the three wrap choices exclusive.
      auto* group = new QActionGroup(menu);
      for (const char* command : {"ViewWordWrapNone", "ViewWordWrapColumn", "ViewWordWrapWindow"}) {
        group->addAction(Action(command));
        menu->addAction(Action(command));
      }
    }
  } else if (name == "EditModes") {
    menu->clear();
    TDocumentEditor* editor = ActiveEditor();
    const std::string title = editor != nullptr ? editor->QvEditor().Title : std::string();
    int index = 0;
    for (const TEditModeMenuItem& item : EditModeMenuItems(modes_, title)) {
      // A separator follows the first kBuiltInModeCount entries.
      if (index++ == kBuiltInModeCount) menu->addSeparator();
      QAction* action = menu->addAction(FromCp932(item.Caption));
      action->setCheckable(true);
      // Without a document every mode is shown unticked and disabled.
      action->setChecked(item.Checked && editor != nullptr);
      action->setEnabled(editor != nullptr);
      const int number = item.Number;
      connect(action, &QAction::triggered, this, [this, number] {
        TDocumentEditor* active = ActiveEditor();
        if (active == nullptr) return;
        TEditorControl control = active->Control();
        // The editor is refreshed only when PickEditMode reports a change.
        if (PickEditMode(modes_, number, control)) active->Refresh();
        RefreshStatusBar();
        RefreshCommandStates();
      });
    }
  } else if (name == "Macros" || name == "EditMacros") {
    FillMacroMenu(menu, name == "EditMacros");
  } else if (name == "EditorSettings") {
    FillEditorSettingsMenu(menu);
  } else if (name == "Tools" || name == "Browsers" || name == "Helps") {
    FillUserMenu(menu, name == "Tools" ? umTool : name == "Browsers" ? umBrowser : umHelp);
  } else if (name == "Documents") {
    for (QAction* action : menu->actions()) {
      // Only entries carrying the qvDocument property are removed, so the Window menu's own
      // commands stay; deleteLater defers the deletion until after this handler.
      if (action->property("qvDocument").isValid()) {
        menu->removeAction(action);
        action->deleteLater();
      }
    }
    for (int i = 0; i < docs_.Count(); ++i) {
      QString caption = QString::number(i + 1) + QStringLiteral(" ") +
                        QString::fromStdString(TabCaption(docs_.At(i).FileName, docs_.At(i).Editor->Modified()));
      // The first nine entries get an accelerator, e.g. "&1 name"; from the tenth on there is
      // none.
      if (i < 9) caption.prepend(QStringLiteral("&"));
      QAction* action = menu->addAction(caption, this, [this, i] { SetActiveIndex(i); });
      action->setProperty("qvDocument", i);
      action->setCheckable(true);
      action->setChecked(i == ActiveIndex());
    }
  }
}

void TFormQE2Main::BuildToolBars() {
  const std::vector<std::vector<std::string_view>> layout = ToolBarLayout();
  const std::vector<std::string_view>& captions = ToolBarCaptions();
  // Every bar gets a toggle, so toolBarToggles_ has kToolBarCount entries while toolBars_ holds
  // only the first kPlacedToolBarCount; the indexes match for the placed bars.
  for (int i = 0; i < kToolBarCount; ++i) {
    QString caption = U(captions[static_cast<std::size_t>(i)]);
    QAction* toggle = new QAction(caption, this);
    toggle->setCheckable(true);
    toggle->setObjectName(QStringLiteral("ActionViewToolBar") + U(kToolBarNames[static_cast<std::size_t>(i)]));
    connect(toggle, &QAction::toggled, this, [this, i](bool on) {
      // The toggle only records the setting; ApplyWindowSettings does the showing and hiding.
      settings_.General.ShowToolBar[static_cast<std::size_t>(i)] = on;
      ApplyWindowSettings();
    });
    toolBarToggles_.push_back(toggle);
    if (i >= kPlacedToolBarCount) continue;  // the bars inside the left pane's pages
    // remove changes caption itself, so the bar's title has no '&'.
    auto* bar = new QToolBar(caption.remove(QLatin1Char('&')), this);
    bar->setObjectName(QStringLiteral("ToolBar") + U(kToolBarNames[static_cast<std::size_t>(i)]));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (std::string_view command : layout[static_cast<std::size_t>(i)]) {
      if (command == "-") {
        bar->addSeparator();
        continue;
      }
      bar->addAction(Action(command));
      if (command == "ToolExecBrowser") {
        // The preview button's drop-down lists the browsers.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Action(command)))) {
          auto* browsers = new QMenu(button);
          connect(browsers, &QMenu::aboutToShow, this, [this, browsers] { FillUserMenu(browsers, umBrowser); });
          button->setMenu(browsers);
          // The button still runs the preview when clicked, and its arrow opens the browser list,
          // which is filled fresh on each show.
          button->setPopupMode(QToolButton::MenuButtonPopup);
        }
      }
    }
    addToolBar(Qt::TopToolBarArea, bar);
    toolBars_.push_back(bar);
  }
}

QToolBar* TFormQE2Main::ToolBar(int index) const {
  // Returns null for an index outside the placed bars.
  return index >= 0 && index < static_cast<int>(toolBars_.size()) ? toolBars_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

void TFormQE2Main::BuildPanes() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl"));
  tabs_->setDocumentMode(true);
  tabs_->setMovable(false);
  tabs_->setUsesScrollButtons(true);
  connect(tabs_, &QTabWidget::currentChanged, this, &TFormQE2Main::ActiveTabChanged);

  leftPane_ = MakeLeftPane();

  bottomPane_ = new QTabWidget(this);
  bottomPane_->setObjectName(QStringLiteral("BottomPanel"));
  bottomPane_->setTabPosition(QTabWidget::South);
  // The output page: a narrow tool bar with the input field's command, the
  // input field (hidden at start) and the output editor.
  outputPage_ = new QWidget(bottomPane_);
  outputPage_->setObjectName(QStringLiteral("OutputPage"));
  auto* outputRow = new QHBoxLayout(outputPage_);
  outputRow->setContentsMargins(0, 0, 0, 0);
  outputRow->setSpacing(0);
  auto* outputBar = new QToolBar(outputPage_);
  outputBar->setOrientation(Qt::Vertical);
  outputBar->setIconSize(QSize(16, 16));
  outputBar->setObjectName(QStringLiteral("OutputToolBar"));  // its command is added with the actions
  outputRow->addWidget(outputBar);
  auto* outputColumn = new QVBoxLayout;
  outputColumn->setContentsMargins(0, 0, 0, 0);
  outputColumn->setSpacing(0);
  stdinField_ = new QLineEdit(outputPage_);
  stdinField_->setObjectName(QStringLiteral("StdinField"));
  stdinField_->hide();
  connect(stdinField_, &QLineEdit::returnPressed, this, &TFormQE2Main::StdinEntered);
  // output_ and grep_ are editors that are not documents; both are made read-only below and show
  // no ruler, left bar or EOF mark.
  output_ = new TDocumentEditor(outputPage_);
  output_->setObjectName(QStringLiteral("OutputEditor"));
  outputColumn->addWidget(stdinField_);
  outputColumn->addWidget(output_, 1);
  outputRow->addLayout(outputColumn, 1);
  grep_ = new TDocumentEditor(bottomPane_);
  for (TDocumentEditor* pane : {output_, grep_}) {
    pane->Editor().SetReadOnly(true);
    pane->WheelScrollRows = settings_.General.MouseWheelScrollLine;
    pane->WheelScrollsPage = settings_.General.MouseWheelScrollPage;
    pane->PaintSettings().Ruler.Visible = false;
    pane->PaintSettings().Leftbar.Visible = false;
    pane->PaintSettings().Marks.EofMark.Visible = false;
    pane->ApplySettings();
  }
  bottomPane_->addTab(outputPage_, QStringLiteral("出力結果"));
  bottomPane_->addTab(grep_, QStringLiteral("GREP結果"));

  // The left pane sits beside a vertical split of the document tabs above the bottom pane; the
  // stretch factors give extra space to the tabs and the document side, and no part can be
  // collapsed to nothing.
  vertical_ = new QSplitter(Qt::Vertical, this);
  vertical_->addWidget(tabs_);
  vertical_->addWidget(bottomPane_);
  vertical_->setStretchFactor(0, 1);
  vertical_->setChildrenCollapsible(false);
  horizontal_ = new QSplitter(Qt::Horizontal, this);
  horizontal_->addWidget(leftPane_);
  horizontal_->addWidget(vertical_);
  horizontal_->setStretchFactor(1, 1);
  horizontal_->setChildrenCollapsible(false);
  setCentralWidget(horizontal_);
}

QWidget* TFormQE2Main::LeftPane() const { return leftPane_; }
QWidget* TFormQE2Main::BottomPane() const { return bottomPane_; }

void TFormQE2Main::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(true);
  // Minimum widths of the seven panels; the last is 0 and stretches to fill the bar.
  const int widths[] = {90, 60, 40, 40, 60, 110, 0};
  for (int i = 0; i < 7; ++i) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(widths[i]);
    label->setContentsMargins(4, 0, 4, 0);
    // The fourth panel has dark red text, and the seventh uses the highlight colour.
    if (i == 3) label->setStyleSheet(QStringLiteral("color: #800000;"));
    if (i == 6) label->setForegroundRole(QPalette::Highlight);
    bar->addPermanentWidget(label, i == 6 ? 1 : 0);
    panels_.push_back(label);
  }
}

QString TFormQE2Main::StatusPanelText(int panel) const {
  // Returns an empty string for a panel index out of range.
  return panel >= 0 && panel < static_cast<int>(panels_.size()) ? panels_[static_cast<std::size_t>(panel)]->text()
                                                                 : QString();
}

void TFormQE2Main::RefreshStatusBar() {
  TDocumentEditor* editor = ActiveEditor();
  TStatusPanels texts;
  // With no editor, every panel gets the text of a default TStatusPanels.
  if (editor != nullptr) texts = StatusPanelsFor(editor->QvEditor(), keyMacro_.State() == TKeyMacro::kmsRecording);
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setText(QString::fromStdString(texts.Text[i]));
  if (editor != nullptr) {
    const int index = ActiveIndex();
    const QString caption = QString::fromStdString(TabCaption(docs_.At(index).FileName, editor->Editor().Modified()));
    // The tab text is set, and the left pane told, only when the caption has changed.
    if (tabs_->tabText(index) != caption) {
      tabs_->setTabText(index, caption);
      if (leftPane_ != nullptr) leftPane_->DocumentCaptionsChanged();
    }
  }
}

void TFormQE2Main::ApplyWindowSettings() {
  const TGeneralInfo& g = settings_.General;
  leftPane_->setVisible(g.ShowLeftPanel);
  bottomPane_->setVisible(g.ShowBottomPanel);
  statusBar()->setVisible(g.ShowStatusBar);
  // A bar whose commands are all still to come stays out of the way.
  for (std::size_t i = 0; i < toolBars_.size(); ++i) {
    // A bar also needs both the control-bar switch and its own flag to be on.
    toolBars_[i]->setVisible(g.ShowControlBar && g.ShowToolBar[i] && !toolBars_[i]->actions().isEmpty());
  }
  for (std::size_t i = 0; i < toolBarToggles_.size(); ++i) {
    // Signals are blocked so that syncing the ticks does not fire the toggled handler, which would
    // call this function again.
    const QSignalBlocker block(toolBarToggles_[i]);
    toolBarToggles_[i]->setChecked(g.ShowToolBar[i]);
  }
}

void TFormQE2Main::StoreWindowSettings() {
  TGeneralInfo& g = settings_.General;
  // WindowState is 2 when maximized, 1 when minimized and 0 otherwise; position and size are
  // stored only in the normal state, so the normal geometry survives a maximized session.
  g.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  if (g.WindowState == 0) {
    g.Left = geometry().x();
    g.Top = geometry().y();
    g.Width = width();
    g.Height = height();
  }
  // A hidden pane keeps its last stored size.
  if (leftPane_->isVisible()) g.LeftPanelWidth = leftPane_->width();
  if (bottomPane_->isVisible()) g.BottomPanelHeight = bottomPane_->height();
  g.LeftPanelActiveIndex = leftPane_->currentIndex();
  g.BottomPanelActiveIndex = bottomPane_->currentIndex();
}

TCommandContext TFormQE2Main::CommandContext() const {
  TCommandContext c;
  TDocumentEditor* active = ActiveEditor();
  c.HasDocument = active != nullptr;
  c.ViewMode = viewMode_;
  c.TrayVisible = Resident();
  if (active != nullptr) {
    const TEditorInfo& doc = docs_.At(ActiveIndex());
    c.ReadOnly = active->Editor().ReadOnly();
    // FileExists needs a named document whose file has a stamp now.
    c.FileExists = !IsUntitledName(doc.FileName) && FileStamp(doc.FileName).has_value();
  }
  // The converter counts as present only when its path is set and the file exists.
  c.ConverterExists = !settings_.General.XDOC2TXTPath.empty() &&
                      FileStamp(settings_.General.XDOC2TXTPath).has_value();
  // The focused editor: a pane's editor when it has the focus, else the document.
  TEditorWidget* focused = qobject_cast<TEditorWidget*>(QApplication::focusWidget());
  if (focused == nullptr) focused = active;
  if (focused != nullptr) {
    const TEditor& e = focused->Editor();
    c.HasEditor = true;
    c.EditorReadOnly = e.ReadOnly();
    c.CanUndo = e.CanUndo();
    c.CanRedo = e.CanRedo();
    c.Selected = e.Selected();
  }
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  c.ClipboardHasText = clip != nullptr && clip->hasText();
  c.MacroRunning = MacroRunning();
  // HTML means the editor's fountain is the one of the HTML edit mode; a null fountain never
  // counts.
  c.HtmlDocument = active != nullptr && active->Editor().Fountain() != nullptr &&
                   active->Editor().Fountain() == modes_.Fountain(emHTML);
  return c;
}

void TFormQE2Main::RefreshCommandStates() {
  const TCommandContext context = CommandContext();
  for (const TCommandInfo& info : CommandTable()) {
    if (QAction* action = Action(info.Name)) {
      // Pane commands that the left pane knows are enabled by the pane; every other action follows
      // its rule in the context.
      const bool pane = info.Group == cgPane && leftPane_ != nullptr && leftPane_->HasCommand(info.Name);
      action->setEnabled(pane ? leftPane_->CommandEnabled(info.Name) : CommandEnabled(info.Rule, context));
    }
  }
  RefreshKeyMacroCommands();
  TDocumentEditor* editor = ActiveEditor();
  // Ticks.
  auto tick = [this](std::string_view name, bool on) {
    if (QAction* action = Action(name)) {
      const QSignalBlocker block(action);
      action->setChecked(on);
    }
  };
  const TGeneralInfo& g = settings_.General;
  tick("ViewLeftPanel", g.ShowLeftPanel);
  tick("ViewBottomPanel", g.ShowBottomPanel);
  tick("ViewControlBar", g.ShowControlBar);
  tick("ViewStatusBar", g.ShowStatusBar);
  tick("ViewStayOnTop", windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The reload entry matching the editor's text code is ticked, and none is ticked without an
  // editor.
  const std::string_view reloadTick = editor != nullptr ? CheckedReloadItem(editor->Editor().TextCode()) : "";
  for (const TReloadItem& item : ReloadItems()) tick(item.Name, item.Name == reloadTick);
  tick("EditReadOnly", editor != nullptr && editor->Editor().ReadOnly());
  TEditorWidget* focused = qobject_cast<TEditorWidget*>(QApplication::focusWidget());
  if (focused == nullptr) focused = editor;
  // Box mode is read from the focused editor, which may be a pane, as in CommandContext.
  tick("EditBoxMode", focused != nullptr && focused->Editor().SelMode() == 1);
  const bool has = editor != nullptr;
  const TEditorPaintSettings* paint = has ? &editor->PaintSettings() : nullptr;
  const TQvEditor* qv = has ? &editor->QvEditor() : nullptr;
  tick("ViewMarkRet", has && paint->Marks.RetMark.Visible);
  tick("ViewMarkEof", has && paint->Marks.EofMark.Visible);
  tick("ViewMarkWrap", has && paint->Marks.WrapMark.Visible);
  tick("ViewMarkUnderline", has && paint->Marks.Underline.Visible);
  tick("ViewMarkTab", has && qv->ExMarks().TabMark().Visible);
  tick("ViewMarkSpace", has && qv->ExMarks().SpaceMark().Visible);
  tick("ViewMarkDBSpace", has && qv->ExMarks().DBSpaceMark().Visible);
  tick("ViewLeftBar", has && paint->Leftbar.Visible);
  tick("ViewRuler", has && paint->Ruler.Visible);
  tick("ViewVerticalLine", has && qv->VerticalLine().Visible());
  // -1 without an editor, so no wrap choice is ticked.
  const int wrap = has ? static_cast<int>(qv->WrapOption2()) : -1;
  tick("ViewWordWrapNone", wrap == qvwoNoWrap);
  tick("ViewWordWrapColumn", wrap == qvwoColumnWrap);
  tick("ViewWordWrapWindow", wrap == qvwoWindowWrap);
}

void TFormQE2Main::RunViewCommand(std::string_view name, bool checked) {
  TGeneralInfo& g = settings_.General;
  // The panel and bar switches only set the setting; ApplyWindowSettings at the end applies it.
  if (name == "ViewLeftPanel") g.ShowLeftPanel = checked;
  else if (name == "ViewBottomPanel") g.ShowBottomPanel = checked;
  else if (name == "ViewControlBar") g.ShowControlBar = checked;
  else if (name == "ViewStatusBar") g.ShowStatusBar = checked;
  else if (name == "ViewStayOnTop") {
    // Qt hides a window whose flags change, so the geometry is saved and restored and the window
    // is shown again.
    const QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, checked);
    setGeometry(place);
    show();
  } else if (name == "ViewTabNext" || name == "ViewTabPrev") {
    // The pane that holds the focus steps through its tabs, wrapping round.
    if (leftPane_->ContainsFocus()) {
      leftPane_->StepPage(name == "ViewTabNext");
      return;
    }
    QTabWidget* pane = tabs_;
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
      if (w == bottomPane_ || w == leftPane_) {
        pane = static_cast<QTabWidget*>(w);
        break;
      }
    }
    const int n = pane->count();
    if (n >= 2) {
      // n - 1 steps back one modulo n; e.g. with 4 tabs, previous from 0 goes to (0 + 3) % 4 = 3.
      const int step = name == "ViewTabNext" ? 1 : n - 1;
      pane->setCurrentIndex((pane->currentIndex() + step) % n);
      // Stepping through the document tabs also gives the focus to ActiveEditor().
      if (pane == tabs_ && ActiveEditor() != nullptr) ActiveEditor()->setFocus();
    }
  } else if (name == "ViewPanelChange") {
    // F12: from a document to the bottom pane (or the left one when the
    // bottom is hidden); from a pane back to the document.
    QWidget* focus = QApplication::focusWidget();
    const bool inBottom = focus != nullptr && bottomPane_->isAncestorOf(focus);
    // From either pane the focus goes back to the document.
    if (leftPane_->ContainsFocus() || inBottom) {
      if (ActiveEditor() != nullptr) ActiveEditor()->setFocus();
    } else if (bottomPane_->isVisible()) {
      if (QWidget* page = bottomPane_->currentWidget()) {
        // On the output page the focus goes to the output editor rather than to the page.
        if (page == outputPage_) output_->setFocus();
        else page->setFocus();
      }
    } else if (leftPane_->isVisible()) {
      leftPane_->FocusPage();
    }
  } else if (name == "ViewWordWrapNone") {
    SetWrapMode(qvwoNoWrap);
  } else if (name == "ViewWordWrapColumn") {
    SetWrapMode(qvwoColumnWrap);
  } else if (name == "ViewWordWrapWindow") {
    SetWrapMode(qvwoWindowWrap);
  } else if (IsEditorToggle(name)) {
    TDocumentEditor* editor = ActiveEditor();
    if (editor == nullptr) return;
    TEditorPaintSettings& paint = editor->PaintSettings();
    TQvEditorMarks& ex = editor->QvEditor().ExMarks();
    // The extra marks are values set through setters, so a copy is changed and handed back.
    auto flip = [&](const TQvMark& mark, auto setter) {
      TQvMark changed = mark;
      changed.Visible = checked;
      (ex.*setter)(changed);
    };
    if (name == "ViewMarkRet") paint.Marks.RetMark.Visible = checked;
    else if (name == "ViewMarkEof") paint.Marks.EofMark.Visible = checked;
    else if (name == "ViewMarkWrap") paint.Marks.WrapMark.Visible = checked;
    else if (name == "ViewMarkUnderline") paint.Marks.Underline.Visible = checked;
    else if (name == "ViewMarkTab") flip(ex.TabMark(), &TQvEditorMarks::SetTabMark);
    else if (name == "ViewMarkSpace") flip(ex.SpaceMark(), &TQvEditorMarks::SetSpaceMark);
    else if (name == "ViewMarkDBSpace") flip(ex.DBSpaceMark(), &TQvEditorMarks::SetDBSpaceMark);
    else if (name == "ViewLeftBar") paint.Leftbar.Visible = checked;
    else if (name == "ViewRuler") paint.Ruler.Visible = checked;
    else if (name == "ViewVerticalLine") editor->QvEditor().VerticalLine().SetVisible(checked);
    // Settings are applied and the view repainted after any of these toggles.
    editor->ApplySettings();
    editor->viewport()->update();
  }
  ApplyWindowSettings();
  RefreshCommandStates();
}

void TFormQE2Main::SetWrapMode(int mode) {
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  TQvEditor& qv = editor->QvEditor();
  // Choosing the current mode does nothing.
  if (static_cast<int>(qv.WrapOption2()) == mode) return;
  // The caret stays on the same character; any selection is dropped.
  const int offset = qv.SelStart();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qv.SetWrapOption2(static_cast<TQvWrapOption2>(mode));
  qv.SetSelStart(offset);
  QApplication::restoreOverrideCursor();
  RefreshStatusBar();
}

}  // namespace qv
