// "環境設定１" and "環境設定２", and the deletion of user modes.
#include "window/settings_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/key_map.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

// Adds a word-wrapped explanatory line to a page; the label is returned, but every caller here
// ignores it.
QLabel* Note(QVBoxLayout* page, const char* text) {
  auto* label = new QLabel(U(text));
  label->setWordWrap(true);
  page->addWidget(label);
  return label;
}

// Creates one tab page with a top-aligned vertical layout and hands that layout back through
// `layout`. Callers use only the layout and ignore the returned widget.
QWidget* NewTab(QTabWidget* tabs, const char* title, QVBoxLayout** layout) {
  auto* tab = new QWidget;
  *layout = new QVBoxLayout(tab);
  (*layout)->setAlignment(Qt::AlignTop);
  tabs->addTab(tab, U(title));
  return tab;
}

// Display texts for the tab-width choices. Choice pairs item i with kTabWidthValues[i], so both
// lists must keep the same length and order.
const QStringList kTabWidths = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")};
const std::vector<int> kTabWidthValues = {2, 4, 6, 8};

// Joins a command's keys for the shortcut column, e.g. {"Ctrl+A", "F3"} gives "Ctrl+A, F3". An
// empty list gives an empty cell.
QString JoinKeys(const std::vector<std::string>& keys) {
  QStringList texts;
  for (const std::string& key : keys) texts << QString::fromStdString(key);
  return texts.join(QStringLiteral(", "));
}

}  // namespace

// --- 環境設定１ ---------------------------------------------------------------

TEnvironment1Dialog::TEnvironment1Dialog(TEnvironment1Model& model, QWidget* parent)
    : TSettingsDialog(U("環境設定１"), parent), model_(model) {
  setObjectName(QStringLiteral("Environment1"));
  // Each Build step adds its own page, so this order is the order the pages are built in.
  BuildGeneral();
  BuildEditing();
  BuildPanes();
  BuildMenus();
  BuildFind();
  BuildTagJump();
  resize(720, 560);
}

void TEnvironment1Dialog::BuildGeneral() {
  // A reference into the model's values: every bound field below writes straight into these
  // members as the user edits.
  TGeneralInfo& g = model_.Values().General;
  QVBoxLayout* page = AddPage(U("全般"));
  QFormLayout* start = AddGroup(page, U("起動と常駐"));
  // The checkbox is named after its model field id; only some fields get a name.
  Check(start, U("起動時に前回終了時のファイルを開く(&L)"), g.OpenLastFile)->setObjectName("General.OpenLastFile");
  Check(start, U("常駐する(&R)（タスクトレイにアイコンを表示し、閉じても終了しない）"), g.ModePermanent)
      ->setObjectName("General.ModePermanent");
  QFormLayout* files = AddGroup(page, U("ファイル"));
  Check(files, U("文字コードを自動判別し、保存時に変換する(&A)"), g.AutoConvCode);
  Check(files, U("ほかのプログラムによるファイルの変更を調べる(&U)"), g.UpdateCheck);
  Check(files, U("ファイルごとにキャレットの行を記憶する(&K)"), g.SaveRowCol);
  Check(files, U("新規作成で拡張子を選ぶ(&N)"), g.NewFileExt);
  Check(files, U("保存したら元に戻す履歴を消去する(&C)"), g.ClearUndo);
  Check(files, U("新しい文書で日本語入力をオンにする(&I)"), g.ImeOpen);
  Check(files, U("上書きする前にバックアップを作る(&B)"), g.BackupFile)->setObjectName("General.BackupFile");
  // `true` makes this a folder path. The id lets the model's messages about the backup folder
  // appear under this row.
  Path(files, U("バックアップ先フォルダ:"), g.BackupDir, true, "General.BackupDir");
  // The upper bound comes from the shared history limit rather than a literal, so the spin box
  // cannot offer more entries than that limit.
  Spin(files, U("ファイル履歴の数:"), g.HistoryNum, 0, kMaxHistoryNum, "General.HistoryNum");
  Path(files, U("テキスト抽出プログラム:"), g.XDOC2TXTPath, false, "General.XDOC2TXTPath");
  QFormLayout* window = AddGroup(page, U("ウインドウ"));
  // Passes `false` for editorFonts, unlike the output and GREP panes.
  FontName(window, U("基本フォント:"), g.BasicFontName, "General.BasicFontName", false);
  Spin(window, U("サイズ:"), g.BasicFontSize, 1, 100, "General.BasicFontSize");
  Spin(window, U("ホイール1目盛りのスクロール行数:"), g.MouseWheelScrollLine, 1, 100, "General.MouseWheelScrollLine");
  Check(window, U("ホイール1目盛りで1ページスクロールする(&P)"), g.MouseWheelScrollPage);
}

void TEnvironment1Dialog::BuildEditing() {
  TGeneralInfo& g = model_.Values().General;
  QVBoxLayout* page = AddPage(U("挿入と引用"));
  QFormLayout* dates = AddGroup(page, U("日付と時刻の書式"));
  Text(dates, U("日時:"), g.DateTimeFormat, "General.DateTimeFormat");
  Text(dates, U("日付:"), g.DateFormat, "General.DateFormat");
  Text(dates, U("時刻:"), g.TimeFormat, "General.TimeFormat");
  // Explains the format letters accepted by the three date and time fields above.
  Note(page, "yyyy 年、mm 月、dd 日、hh 時、nn 分、ss 秒。");
  QFormLayout* quote = AddGroup(page, U("引用"));
  Text(quote, U("引用符:"), g.QuoteStr, "General.QuoteStr");
}

// Builds the font-and-colour group shared by every pane. Field ids are the section plus a suffix,
// e.g. "BrowserPanel" gives "BrowserPanel.FontSize". The colour buttons get no id, so model
// messages are never shown beside them. The form is returned so a caller could add rows, though
// none here do.
QFormLayout* TEnvironment1Dialog::PaneLook(QVBoxLayout* page, const std::string& section, TPanelLook& look,
                                           bool editorPane) {
  QFormLayout* form = AddGroup(page, U("フォントと色"));
  FontName(form, U("フォント:"), look.FontName, section + ".FontName", editorPane);
  Spin(form, U("サイズ:"), look.FontSize, 1, 100, section + ".FontSize");
  Color(form, U("文字色:"), look.Color, false);
  Color(form, U("背景色:"), look.BkColor, false);
  return form;
}

// One page holding a tab per pane. Each tab binds to its own member of the model's values.
void TEnvironment1Dialog::BuildPanes() {
  TMainSettings& v = model_.Values();
  QVBoxLayout* page = AddPage(U("パネル"));
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("PaneTabs"));
  page->addWidget(tabs);
  // Reused for every tab: each NewTab call overwrites it with the new tab's layout before that
  // tab's groups are added.
  QVBoxLayout* tab = nullptr;

  NewTab(tabs, "ソースブラウザ", &tab);
  TBrowserPanelInfo& b = v.BrowserPanel;
  PaneLook(tab, "BrowserPanel", b.Look, false);
  QFormLayout* browse = AddGroup(tab, U("動作"));
  Check(browse, U("ツリーの線を表示する"), b.ShowLines);
  Check(browse, U("ダブルクリックで移動する（オフ: シングルクリック）"), b.DblClick);
  Check(browse, U("移動先の行をウインドウの中央に表示する"), b.Center);
  Check(browse, U("更新したらすべて展開する"), b.ExpandAll);
  Check(browse, U("名前順に並べる"), b.Sorted);
  Check(browse, U("編集したら自動で更新する"), b.AutoUpdate);
  // The refresh delay is limited to between 1 second and 3600 seconds (an hour).
  Spin(browse, U("自動更新までの秒数:"), b.Interval, 1, 3600, "BrowserPanel.Interval");
  QFormLayout* tags = AddGroup(tab, U("タグ抽出プログラム"));
  Path(tags, U("プログラム:"), b.CTAGSFileName, false, "BrowserPanel.CTAGSFileName");
  Check(tags, U("C/C++ で使う"), b.CTAGSUsedCpp);
  Check(tags, U("Delphi で使う"), b.CTAGSUsedDelphi);
  Check(tags, U("Java で使う"), b.CTAGSUsedJava);
  Check(tags, U("Perl で使う"), b.CTAGSUsedPerl);
  Check(tags, U("Python で使う"), b.CTAGSUsedPython);
  Check(tags, U("Ruby で使う"), b.CTAGSUsedRuby);

  NewTab(tabs, "お気に入り", &tab);
  PaneLook(tab, "FavPanel", v.FavPanel.Look, false);
  QFormLayout* fav = AddGroup(tab, U("動作"));
  Check(fav, U("ツリーの線を表示する"), v.FavPanel.ShowLines);
  Check(fav, U("起動時にすべて展開する"), v.FavPanel.ExpandAll);

  NewTab(tabs, "ファイル", &tab);
  PaneLook(tab, "FilePanel", v.FilePanel.Look, false);
  QFormLayout* file = AddGroup(tab, U("動作"));
  Check(file, U("ダブルクリックで開く（オフ: シングルクリック）"), v.FilePanel.DblClick);
  Check(file, U("起動時に前回のフォルダを表示する"), v.FilePanel.SetLastDir);
  Check(file, U("起動時に前回のファイルマスクを使う"), v.FilePanel.SetLastMask);

  NewTab(tabs, "出力結果", &tab);
  TOutputPanelInfo& o = v.OutputPanel;
  // The output pane passes `true` for editorPane, which FontName receives as editorFonts. The GREP
  // pane does the same.
  PaneLook(tab, "OutputPanel", o.Look, true);
  QFormLayout* output = AddGroup(tab, U("表示"));
  Color(output, U("選択範囲の文字色:"), o.SelectColor, false);
  Color(output, U("選択範囲の背景色:"), o.SelectBkColor, false);
  Check(output, U("横スクロールバー"), o.ScrollBarH);
  Check(output, U("縦スクロールバー"), o.ScrollBarV);
  // Stores 2, 4, 6 or 8 in TabSpaceCount through the parallel lists; the id carries model messages
  // to this row.
  Choice(output, U("タブ幅:"), o.TabSpaceCount, kTabWidths, kTabWidthValues, "OutputPanel.TabSpaceCount");

  NewTab(tabs, "GREP", &tab);
  TGrepPanelInfo& g = v.GrepPanel;
  PaneLook(tab, "GrepPanel", g.Look, true);
  QFormLayout* grep = AddGroup(tab, U("表示"));
  Color(grep, U("選択範囲の文字色:"), g.SelectColor, false);
  Color(grep, U("選択範囲の背景色:"), g.SelectBkColor, false);
  // The match colours are the only colours in this dialog that pass `true` for allowNone, letting
  // the user choose "no colour".
  Color(grep, U("見つかった文字列の文字色:"), g.MatchColor, true);
  Color(grep, U("見つかった文字列の背景色:"), g.MatchBkColor, true);
  Check(grep, U("ファイル名だけを表示する"), g.FileNameOnly);
  Check(grep, U("横スクロールバー"), g.ScrollBarH);
  Check(grep, U("縦スクロールバー"), g.ScrollBarV);
  Choice(grep, U("タブ幅:"), g.TabSpaceCount, kTabWidths, kTabWidthValues, "GrepPanel.TabSpaceCount");
}

// The menu and tooltip colours and flags; none of these fields has an id, so they carry no model
// messages.
void TEnvironment1Dialog::BuildMenus() {
  TMainSettings& v = model_.Values();
  QVBoxLayout* page = AddPage(U("メニューとヒント"));
  QFormLayout* menu = AddGroup(page, U("メニュー"));
  Color(menu, U("背景色:"), v.MenuInfo.BkColor, false);
  Color(menu, U("アイコン部分の背景色:"), v.MenuInfo.IconBkColor, false);
  Color(menu, U("メニューバーの色:"), v.MenuInfo.MenuBarColor, false);
  Check(menu, U("フラットなメニューにする"), v.MenuInfo.FlatMenu);
  Check(menu, U("メニューにアイコンを表示しない"), v.MenuInfo.NoIcon);
  QFormLayout* hint = AddGroup(page, U("ツールチップ"));
  Color(hint, U("背景色:"), v.ToolTipInfo.HintColor, false);
  Check(hint, U("ショートカットを表示する"), v.ToolTipInfo.HintShortCut);
}

// Both history counts are limited to 0 through 1000. The field ids direct the model's messages to
// these rows.
void TEnvironment1Dialog::BuildFind() {
  TFindInfo& f = model_.Values().FindInfo;
  QVBoxLayout* page = AddPage(U("検索とGREP"));
  QFormLayout* find = AddGroup(page, U("検索・置換・GREP ダイアログ"));
  Check(find, U("入力を自動補完する"), f.AutoComplete);
  Check(find, U("キャレット位置の単語を検索文字列にする"), f.WordFromCaret);
  Check(find, U("GREP のフォルダをファイルビューのフォルダにする"), f.GrepDirFromFileView);
  Spin(find, U("検索文字列の履歴数:"), f.FindMaxHistory, 0, 1000, "FindInfo.FindMaxHistory");
  Spin(find, U("置換文字列の履歴数:"), f.ReplaceMaxHistory, 0, 1000, "FindInfo.ReplaceMaxHistory");
}

// A list editor bound directly to the tag-jump patterns. Registering it lets messages about a
// single item select that item and mark the offending field.
void TEnvironment1Dialog::BuildTagJump() {
  QVBoxLayout* page = AddPage(U("タグジャンプ"));
  Note(page,
       "出力結果の行からファイル名と行番号を取り出す正規表現です。1つ目の ( ) がファイル名、2つ目が行番号です。"
       "上から順に試します。空にすると既定のパターンを使います。");
  tagJump_ = new TItemListEditor(TagJumpListSpec(), model_.Values().TagJump);
  // The stretch factor of 1 gives the list the page's spare height. The layout makes the editor a
  // child of the page.
  page->addWidget(tagJump_, 1);
  tagJump_->Register(*this);
  // Forwards the list's edits as the dialog's Changed signal, the same signal every bound field
  // reports through.
  connect(tagJump_, &TItemListEditor::Changed, this, &TSettingsDialog::Changed);
}

// --- 環境設定２ ---------------------------------------------------------------

TEnvironment2Dialog::TEnvironment2Dialog(TEnvironment2Model& model, QWidget* parent)
    : TSettingsDialog(U("環境設定２"), parent), model_(model) {
  setObjectName(QStringLiteral("Environment2"));
  BuildShortcuts();
  // One page per menu-list spec, in spec order. List() relies on lists_ being filled in this same
  // order.
  for (const TItemListSpec& spec : MenuListSpecs()) BuildList(spec);
  resize(760, 580);
}

// Builds a three-column command tree. Column 0 holds the command's internal name under
// Qt::UserRole, and column 2 shows its keys joined by JoinKeys.
void TEnvironment2Dialog::BuildShortcuts() {
  QVBoxLayout* page = AddPage(U("ショートカット"));
  auto* filter = new QLineEdit;
  filter->setObjectName(QStringLiteral("ShortcutFilter"));
  filter->setPlaceholderText(U("コマンド名またはキーで絞り込み"));
  page->addWidget(filter);
  tree_ = new QTreeWidget;
  tree_->setObjectName(QStringLiteral("ShortCut"));
  tree_->setColumnCount(3);
  tree_->setHeaderLabels({U("コマンド"), U("メニュー"), U("ショートカット")});
  tree_->setRootIsDecorated(false);
  tree_->setMinimumHeight(260);
  for (const TEnvironment2Model::TShortcutRow& row : TEnvironment2Model::ShortcutRows()) {
    auto* item = new QTreeWidgetItem(tree_, {U(row.Label), U(row.Menu), QString()});
    item->setData(0, Qt::UserRole, QString::fromStdString(row.Name));
    item->setToolTip(0, QString::fromStdString(row.Name));
    // Commands absent from the shortcut map keep an empty key column.
    const auto it = model_.Values().ShortCut.find(row.Name);
    if (it != model_.Values().ShortCut.end()) item->setText(2, JoinKeys(it->second));
  }
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  page->addWidget(tree_, 1);
  QLabel* message = NewMessageLabel(this);
  page->addWidget(message);
  // Messages about shortcuts arrive as "ShortCut.<name>". Skipping the 9 characters of "ShortCut."
  // leaves the command name, e.g. "ShortCut.Name" gives "Name", which is then selected. An id of 9
  // or fewer characters selects nothing.
  RegisterField("ShortCut", tree_, message, [this](const std::string& id) {
    if (id.size() > 9) SelectCommand(std::string_view(id).substr(9));
  });

  auto* keys = new QHBoxLayout;
  keys->addWidget(new QLabel(U("キー:")));
  keyEdit_ = new TShortcutEdit;
  keyEdit_->setObjectName(QStringLiteral("ShortcutKey"));
  keys->addWidget(keyEdit_, 1);
  // Button captions paired with the member slot each button runs, connected in the loop below.
  const std::pair<const char*, void (TEnvironment2Dialog::*)()> buttons[] = {
      {"割り当て(&S)", &TEnvironment2Dialog::AssignKey},
      {"追加(&A)", &TEnvironment2Dialog::AddKey},
      {"解除(&R)", &TEnvironment2Dialog::ClearKeys},
      {"既定に戻す(&D)", &TEnvironment2Dialog::DefaultKeys}};
  for (const auto& [caption, run] : buttons) {
    auto* button = new QPushButton(U(caption));
    connect(button, &QPushButton::clicked, this, run);
    keys->addWidget(button);
  }
  page->addLayout(keys);
  conflict_ = new QLabel;
  conflict_->setObjectName(QStringLiteral("ShortcutConflict"));
  conflict_->setWordWrap(true);
  conflict_->setStyleSheet(QStringLiteral("color: #a05000;"));
  page->addWidget(conflict_);

  // Changing the selected command loads its first key into the key field and refreshes the
  // conflict line.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ShowKeys(CurrentCommand()); });
  // Every key typed into the field re-checks which other commands already hold it.
  connect(keyEdit_, &TShortcutEdit::ShortcutChanged, this, [this] { ShowConflict(); });
  // The filter keeps rows whose label, key column or internal name contains the text, ignoring
  // case. Empty text shows every row again.
  connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree_->topLevelItem(i);
      const bool shown = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive) ||
                         item->text(2).contains(text, Qt::CaseInsensitive) ||
                         item->data(0, Qt::UserRole).toString().contains(text, Qt::CaseInsensitive);
      item->setHidden(!shown);
    }
  });
  // Selecting the first row fires currentItemChanged, so the key field starts out filled for that
  // command.
  tree_->setCurrentItem(tree_->topLevelItem(0));
}

// Adds a page for one menu list, with a usage note for the tool and macro sections only.
void TEnvironment2Dialog::BuildList(const TItemListSpec& spec) {
  QVBoxLayout* page = AddPage(U(spec.Caption));
  if (spec.Section == "Tool") {
    Note(page, "引数には置き換えキーワード（%F ファイル名、%D フォルダ、%L 行番号、%S 選択文字列、%T 全文）が使えます。");
  } else if (spec.Section == "Macro") {
    Note(page, "引数は空白で区切ります。空白を含む引数は \" で囲みます。");
  }
  auto* list = new TItemListEditor(spec, model_.List(spec.Section));
  // Passes an empty except value, so every holder of the key is reported; the list editor has no
  // current shortcut command to exclude.
  list->ConflictOf = [this](const std::string& key) { return OwnersText(key, {}); };
  page->addWidget(list, 1);
  list->Register(*this);
  connect(list, &TItemListEditor::Changed, this, &TSettingsDialog::Changed);
  lists_.push_back(list);
}

// Finds a list editor by position: spec i was built into lists_[i]. The loop stops at the shorter
// of the two vectors and returns nullptr when no section matches.
TItemListEditor* TEnvironment2Dialog::List(std::string_view section) const {
  const std::vector<TItemListSpec>& specs = MenuListSpecs();
  for (std::size_t i = 0; i < specs.size() && i < lists_.size(); ++i) {
    if (specs[i].Section == section) return lists_[i];
  }
  return nullptr;
}

// Returns the internal name from column 0, or an empty string when no row is current. SetKeys and
// AddKey ignore the empty name.
std::string TEnvironment2Dialog::CurrentCommand() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item == nullptr ? std::string() : item->data(0, Qt::UserRole).toString().toStdString();
}

// Unhides the matching row first, so a command the filter has hidden can still be shown for a
// message. An unknown name does nothing.
void TEnvironment2Dialog::SelectCommand(std::string_view name) {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toString().toStdString() == name) {
      item->setHidden(false);
      tree_->setCurrentItem(item);
      tree_->scrollToItem(item);
      return;
    }
  }
}

// The field can show only one key, so a command with several keys shows the first one; a command
// with none clears the field.
void TEnvironment2Dialog::ShowKeys(const std::string& name) {
  const auto it = model_.Values().ShortCut.find(name);
  keyEdit_->SetShortcut(it == model_.Values().ShortCut.end() || it->second.empty() ? std::string()
                                                                                    : it->second.front());
  ShowConflict();
}

// Wraps each owner in corner brackets and joins them with the Japanese comma, e.g. owners A and B
// give 「A」、「B」. No owners gives an empty string.
QString TEnvironment2Dialog::OwnersText(const std::string& key, std::string_view except) const {
  QStringList owners;
  for (const std::string& owner : model_.Owners(key, except)) owners << U("「") + U(owner) + U("」");
  return owners.join(U("、"));
}

void TEnvironment2Dialog::ShowConflict() {
  const std::string key = keyEdit_->Shortcut();
  // The current command is excluded, so a key is not reported as clashing with the command it
  // already belongs to.
  const QString owners = key.empty() ? QString() : OwnersText(key, CurrentCommand());
  conflict_->setText(owners.isEmpty() ? QString()
                                      : QString::fromStdString(key) + U(" は ") + owners + U(" に割り当てられています。"));
}

// Updates the current row's key column and the model together, so callers must pass the current
// command's name; every caller here passes CurrentCommand(). An empty name changes nothing.
void TEnvironment2Dialog::SetKeys(const std::string& name, std::vector<std::string> keys) {
  if (name.empty()) return;
  QTreeWidgetItem* item = tree_->currentItem();
  if (item != nullptr) item->setText(2, JoinKeys(keys));
  model_.Values().ShortCut[name] = std::move(keys);
  ShowConflict();
  emit Changed();
}

// Replaces all of the command's keys with the one in the field; an empty field removes them all.
void TEnvironment2Dialog::AssignKey() {
  const std::string key = keyEdit_->Shortcut();
  SetKeys(CurrentCommand(), key.empty() ? std::vector<std::string>{} : std::vector<std::string>{key});
}

void TEnvironment2Dialog::AddKey() {
  const std::string name = CurrentCommand();
  const std::string key = keyEdit_->Shortcut();
  if (name.empty() || key.empty()) return;
  // A copy of the existing keys. operator[] creates an empty entry for a command that has none
  // yet.
  std::vector<std::string> keys = model_.Values().ShortCut[name];
  // A key the command already holds is not added a second time.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  SetKeys(name, std::move(keys));
}

void TEnvironment2Dialog::ClearKeys() {
  // Clearing the field first means the ShowConflict call inside SetKeys sees no key and empties
  // the warning.
  keyEdit_->clear();
  SetKeys(CurrentCommand(), {});
}

void TEnvironment2Dialog::DefaultKeys() {
  const std::string name = CurrentCommand();
  // A command with no built-in entry goes back to having no keys. ShowKeys then reloads the field
  // from the new keys.
  const TShortcutMap builtIn = BuiltInShortcuts();
  const auto it = builtIn.find(name);
  SetKeys(name, it == builtIn.end() ? std::vector<std::string>{} : it->second);
  ShowKeys(name);
}

// --- ユーザ設定の削除 -----------------------------------------------------------

TUserModeDeleteDialog::TUserModeDeleteDialog(TEditModes& modes, TSettingsLocation where, QWidget* parent)
    : QDialog(parent), modes_(modes), where_(std::move(where)) {
  setWindowTitle(U("ユーザ設定の削除"));
  // Lets this window take its font and palette from the parent window.
  setAttribute(Qt::WA_WindowPropagation);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(U("削除するユーザ設定を選んでください。")));
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("UserModes"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Row k shows user mode emUserBase + k. accept() passes row numbers on as user-mode indexes, so
  // the list must keep this order.
  for (int k = 0; k < modes_.UserModeCount(); ++k) list_->addItem(FromCp932(modes_.Props(emUserBase + k).Title));
  layout->addWidget(list_, 1);
  message_ = NewMessageLabel(this);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox;
  QPushButton* remove = buttons->addButton(U("削除(&D)"), QDialogButtonBox::AcceptRole);
  remove->setObjectName(QStringLiteral("DeleteButton"));
  buttons->addButton(U("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TUserModeDeleteDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TUserModeDeleteDialog::reject);
  layout->addWidget(buttons);
  // The delete button is enabled only while at least one row is selected; the direct call below
  // sets its initial state.
  auto enable = [this, remove] { remove->setEnabled(!list_->selectedItems().isEmpty()); };
  connect(list_, &QListWidget::itemSelectionChanged, this, enable);
  enable();
}

// Gathers the selected row numbers in the selection model's order. With none, the dialog stays
// open and nothing is deleted.
void TUserModeDeleteDialog::accept() {
  std::vector<int> indexes;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) indexes.push_back(index.row());
  if (indexes.empty()) return;
  std::string error;
  // On failure the error text appears under the list and the dialog stays open, so the user can
  // change the selection or cancel.
  if (!DeleteUserModes(modes_, where_, indexes, &error)) {
    message_->setText(QString::fromStdString(error));
    message_->show();
    return;
  }
  QDialog::accept();
}

// --- Entry points ---------------------------------------------------------------

bool EditEnvironment1(QWidget* parent, TEnvironment1Model& model) {
  // Runs the dialog modally and reports whether it was accepted.
  TEnvironment1Dialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditEnvironment2(QWidget* parent, TEnvironment2Model& model) {
  TEnvironment2Dialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool DeleteUserModesDialog(QWidget* parent, TEditModes& modes, const TSettingsLocation& where) {
  // With no user modes there is nothing to delete, so no dialog is shown and the result is false.
  if (modes.UserModeCount() == 0) return false;
  TUserModeDeleteDialog dialog(modes, where, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv
