// The editor-settings dialog: one edit mode's property set and, for a
// language mode, its lexer's colours, words, brackets and extensions, with a
// preview editor showing a sample of the language as it will look.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/key_map.h"
#include "editor/editor_strings.h"
#include "editor/propset_editor.h"
#include "widgets/editor_font.h"
#include "widgets/editor_widget.h"
#include "window/settings_dialogs.h"
#include "window/utf8_text.h"

namespace qv {

// The preview: an editor widget with the parts a property set writes
// besides the control (its generic lexer, font and scroll bars).
class TPreviewEditor : public TEditorWidget {
 public:
  // Starts with its own generic lexer view_ and the default editor font, kept as a code page 932
  // name and point size in font_, so that a property set can overwrite them through Control().
  TPreviewEditor() {
    Editor().SetFountain(&view_);
    const QFont font = DefaultEditorFont();
    font_.Name = ToCp932(font.family(), nullptr);
    font_.Size = font.pointSize();
  }
  // Bundles references for TQvEditorProp::AssignTo. The font and scroll bars it writes land only
  // in font_ and scrollBars_ until Refresh turns them into the widget's real settings.
  TEditorControl Control() { return {Editor(), PaintSettings(), view_, font_, scrollBars_}; }
  TEditorFountain& View() { return view_; }
  // Touches the widget font and scroll bars only when they differ from what is set, then reapplies
  // the paint settings.
  void Refresh() {
    QFont font = EditorFontNamed(FromCp932(font_.Name), font_.Size);
    font.setBold(font_.Style & fsBold);
    font.setItalic(font_.Style & fsItalic);
    if (font != EditorFont()) SetEditorFont(font);
    if (scrollBars_ != ScrollBars()) SetScrollBars(scrollBars_);
    ApplySettings();
  }

 private:
  // The generic lexer the editor falls back to whenever the model offers no language lexer.
  TEditorFountain view_;
  TEditorFont font_;
  TScrollStyle scrollBars_ = ssBoth;
};

namespace {

// A new user mode has no title yet, so it gets a fixed caption; any other mode shows its own
// title.
QString Caption(const TEditorSettingsModel& model) {
  if (model.IsNewUserMode()) return U("ユーザ設定の追加");
  return U("エディタ設定 - ") + FromCp932(model.Props().Title);
}

// Fills the pixmap with the background colour and paints the foreground as a small inner block. A
// missing or invalid colour falls back to white for the background or gray for the foreground, so
// an entry set to none still shows a swatch.
QIcon Swatch(const TColorEntry& entry) {
  QPixmap pixmap(24, 14);
  const QColor back = entry.BkColor != nullptr ? DisplayColor(*entry.BkColor) : QColor();
  pixmap.fill(back.isValid() ? back : QColor(Qt::white));
  QPainter p(&pixmap);
  const QColor fore = entry.Color != nullptr ? DisplayColor(*entry.Color) : QColor();
  p.fillRect(6, 4, 12, 6, fore.isValid() ? fore : QColor(Qt::gray));
  p.setPen(Qt::gray);
  p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  return QIcon(pixmap);
}

// Gives one word per line, trimmed, with blank lines dropped. For example, the lines " if ", ""
// and "else" give two words, "if" and "else", each converted to code page 932.
std::vector<std::string> WordsOf(const QString& text) {
  std::vector<std::string> words;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString word = line.trimmed();
    if (!word.isEmpty()) words.push_back(ToCp932(word, nullptr));
  }
  return words;
}

}  // namespace

// colors_, patternItems_ and bracketItems_ are filled before the pages are built because the
// colour controls and list editors bind to them. Each page writes to the model as its fields
// change and emits Changed, which restarts a 60 ms single-shot timer, so a burst of edits rebuilds
// the preview once. The direct UpdatePreview call shows the preview correctly before any change.
TEditorSettingsDialog::TEditorSettingsDialog(TEditorSettingsModel& model, QWidget* parent)
    : TSettingsDialog(Caption(model), parent), model_(model) {
  setObjectName(QStringLiteral("EditorSettings"));
  colors_ = model_.ColorEntries();
  patternItems_ = ColorPatternItems(model_.Props().Patterns);
  bracketItems_ = BracketItems(model_.Brackets());
  BuildBasics();
  BuildView();
  BuildColors();
  BuildWrap();
  BuildEditing();
  BuildWords();
  BuildPatterns();

  preview_ = new TPreviewEditor;
  preview_->setObjectName(QStringLiteral("Preview"));
  // The sample text is chosen by the mode's number. The preview is read only and takes focus only
  // when clicked.
  preview_->Editor().Lines().SetText(PreviewSample(model_.Number()));
  preview_->Editor().SetReadOnly(true);
  preview_->setMinimumHeight(170);
  preview_->setFocusPolicy(Qt::ClickFocus);
  AddBelowPages(preview_);
  previewTimer_ = new QTimer(this);
  previewTimer_->setSingleShot(true);
  previewTimer_->setInterval(60);
  connect(previewTimer_, &QTimer::timeout, this, &TEditorSettingsDialog::UpdatePreview);
  connect(this, &TSettingsDialog::Changed, previewTimer_, qOverload<>(&QTimer::start));
  UpdatePreview();
  resize(760, 720);
}

TEditorSettingsDialog::~TEditorSettingsDialog() {
  // The preview's lexer goes first; the editor must not keep pointing at it.
  preview_->Editor().SetFountain(&preview_->View());
}

TEditorWidget* TEditorSettingsDialog::Preview() const { return preview_; }

// The order of steps keeps the editor from ever pointing at a freed lexer. With no lexer, the
// editor returns to view_ before AssignTo, so the set writes into that view. With a lexer, the new
// one is installed only after AssignTo, while the old one in previewLexer_ is still alive. The old
// lexer is released by the move only after the editor points elsewhere.
void TEditorSettingsDialog::UpdatePreview() {
  std::unique_ptr<TFountain> lexer = model_.PreviewLexer();
  const std::unique_ptr<TQvEditorProp> set = model_.PreviewSet();
  TEditorControl control = preview_->Control();
  if (lexer == nullptr) control.Editor.SetFountain(&preview_->View());
  set->AssignTo(control);
  if (lexer != nullptr) control.Editor.SetFountain(lexer.get());
  previewLexer_ = std::move(lexer);
  preview_->Refresh();
  preview_->viewport()->update();
}

void TEditorSettingsDialog::BuildBasics() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("基本"));
  QFormLayout* mode = AddGroup(page, U("編集モード"));
  Text(mode, U("タイトル:"), p.Title, "Title");
  // The extension list is edited as a single text and parsed back into the model on every
  // keystroke.
  auto* exts = new QLineEdit(FromCp932(FormatExtensionList(model_.Extensions())));
  exts->setPlaceholderText(U("例: c,cpp,h"));
  connect(exts, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.Extensions() = ParseExtensionList(ToCp932(text, nullptr));
    emit Changed();
  });
  Row(mode, U("拡張子:"), exts, "FileExt");
  QFormLayout* font = AddGroup(page, U("フォント"));
  FontName(font, U("フォント:"), p.FontName, "FontName", true);
  Spin(font, U("サイズ:"), p.FontSize, 1, 100, "FontSize");
  QFormLayout* bars = AddGroup(page, U("スクロールバー"));
  Choice(bars, U("表示:"), p.ScrollBars, {U("なし"), U("水平"), U("垂直"), U("両方")}, {0, 1, 2, 3});
}

void TEditorSettingsDialog::BuildView() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("表示"));
  QFormLayout* margins = AddGroup(page, U("余白（ピクセル）"));
  Spin(margins, U("上:"), p.MarginTop, 0, 100, "MarginTop");
  Spin(margins, U("左:"), p.MarginLeft, 0, 100, "MarginLeft");
  Spin(margins, U("文字の間:"), p.MarginChar, 0, 20, "MarginChar");
  Spin(margins, U("行の間:"), p.MarginLine, 0, 20, "MarginLine");
  QFormLayout* bars = AddGroup(page, U("行番号とルーラ"));
  Check(bars, U("行番号を表示する(&E)"), p.LeftBar)->setObjectName("LeftBar");
  Spin(bars, U("行番号の桁数:"), p.LeftBarColumn, 1, 10, "LeftBarColumn");
  Check(bars, U("ルーラを表示する(&R)"), p.Ruler)->setObjectName("Ruler");
  // The value stored is the gauge step itself, 8 or 10, not the item's index.
  Choice(bars, U("ルーラの目盛り:"), p.RulerGaugeRange, {U("8 桁ごと"), U("10 桁ごと")}, {8, 10}, "RulerGaugeRange");
  QFormLayout* guide = AddGroup(page, U("基準線"));
  Check(guide, U("基準線を表示する(&V)"), p.VerticalLine);
  Text(guide, U("桁（カンマ区切り）:"), p.VerticalLinePosition, "VerticalLinePosition");
  QFormLayout* marks = AddGroup(page, U("記号"));
  Check(marks, U("改行(&0)"), p.MarkRet)->setObjectName("MarkRet");
  Check(marks, U("TAB(&1)"), p.MarkExTab)->setObjectName("MarkExTab");
  Check(marks, U("半角空白(&2)"), p.MarkExSpace);
  Check(marks, U("全角空白(&3)"), p.MarkExDBSpace);
  Check(marks, U("EOF(&4)"), p.MarkEof);
  Check(marks, U("折り返し(&5)"), p.MarkWrap);
  Check(marks, U("キャレット行のアンダーライン(&6)"), p.MarkUnderline);
  Check(marks, U("検索文字列を強調表示する"), p.MarkExFindShow);
}

// Edits go through the Color, BkColor and Style pointers of the entries in colors_. A null pointer
// marks a part that an entry does not have, and ShowColorEntry disables that control.
void TEditorSettingsDialog::BuildColors() {
  QVBoxLayout* page = AddPage(U("色"));
  auto* row = new QHBoxLayout;
  colorList_ = new QListWidget;
  colorList_->setObjectName(QStringLiteral("ColorList"));
  for (const TColorEntry& entry : colors_) colorList_->addItem(new QListWidgetItem(Swatch(entry), U(entry.Label)));
  row->addWidget(colorList_, 1);
  auto* side = new QFormLayout;
  fore_ = new TColorButton(true);
  fore_->setObjectName(QStringLiteral("ForegroundColor"));
  back_ = new TColorButton(true);
  back_->setObjectName(QStringLiteral("BackgroundColor"));
  side->addRow(U("文字色:"), fore_);
  side->addRow(U("背景色:"), back_);
  const char* const styles[] = {"太字(&B)", "斜体(&I)", "下線(&U)"};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(U(styles[i]));
    side->addRow(box);
    styleBoxes_.push_back(box);
    // Ignores toggles caused by ShowColorEntry loading the boxes (showingColor_), toggles made
    // with no row selected, and entries that have no style.
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      const int index = colorList_->currentRow();
      if (showingColor_ || index < 0 || colors_[static_cast<std::size_t>(index)].Style == nullptr) return;
      TFontStyle& style = *colors_[static_cast<std::size_t>(index)].Style;
      (i == 0 ? style.Bold : i == 1 ? style.Italic : style.Underline) = on;
      emit Changed();
    });
  }
  auto* note = new QLabel(U("「なし」は周りの色を使います。"));
  note->setWordWrap(true);
  side->addRow(note);
  row->addLayout(side);
  page->addLayout(row, 1);
  // Shared by both colour buttons: it writes through the current entry's foreground or background
  // pointer and redraws that row's swatch. It ignores values set while ShowColorEntry is loading
  // the buttons and parts the entry lacks.
  auto put = [this](bool foreground, TColorValue value) {
    const int index = colorList_->currentRow();
    if (showingColor_ || index < 0) return;
    TColorEntry& entry = colors_[static_cast<std::size_t>(index)];
    TColorValue* target = foreground ? entry.Color : entry.BkColor;
    if (target == nullptr) return;
    *target = value;
    colorList_->item(index)->setIcon(Swatch(entry));
    emit Changed();
  };
  connect(fore_, &TColorButton::ValueChanged, this, [put](TColorValue v) { put(true, v); });
  connect(back_, &TColorButton::ValueChanged, this, [put](TColorValue v) { put(false, v); });
  connect(colorList_, &QListWidget::currentRowChanged, this, &TEditorSettingsDialog::ShowColorEntry);
  // Selecting row 0 fires currentRowChanged, which fills the side controls for the first entry.
  colorList_->setCurrentRow(0);
}

// showingColor_ stays true while the controls are set, so their change signals do not write back
// into the entry. A missing colour shows as kColorNone and a missing style as all unchecked, with
// its control disabled.
void TEditorSettingsDialog::ShowColorEntry(int index) {
  if (index < 0 || index >= static_cast<int>(colors_.size())) return;
  const TColorEntry& entry = colors_[static_cast<std::size_t>(index)];
  showingColor_ = true;
  fore_->setEnabled(entry.Color != nullptr);
  fore_->SetAllowNone(entry.AllowNone);
  fore_->SetValue(entry.Color != nullptr ? *entry.Color : kColorNone);
  back_->setEnabled(entry.BkColor != nullptr);
  back_->SetAllowNone(entry.AllowNone);
  back_->SetValue(entry.BkColor != nullptr ? *entry.BkColor : kColorNone);
  const TFontStyle style = entry.Style != nullptr ? *entry.Style : TFontStyle{};
  const bool values[] = {style.Bold, style.Italic, style.Underline};
  for (std::size_t i = 0; i < styleBoxes_.size(); ++i) {
    // styleBoxes_ holds only the three check boxes that BuildColors created, in bold, italic and
    // underline order, which matches values.
    auto* box = static_cast<QCheckBox*>(styleBoxes_[i]);
    box->setEnabled(entry.Style != nullptr);
    box->setChecked(values[i]);
  }
  showingColor_ = false;
}

void TEditorSettingsDialog::BuildWrap() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("折り返し"));
  QFormLayout* wrap = AddGroup(page, U("折り返し"));
  Choice(wrap, U("方法:"), p.WordWrap, {U("折り返さない"), U("指定桁で折り返す"), U("ウインドウ幅で折り返す")}, {0, 1, 2},
         "WordWrap");
  // The wrap column is bounded by TEditorWrapOption's own minimum and maximum.
  Spin(wrap, U("折り返し桁:"), p.WrapOptionWrapByte, TEditorWrapOption::kMinWrapByte, TEditorWrapOption::kMaxWrapByte,
       "WrapOptionWrapByte");
  Check(wrap, U("英単語の途中で折り返さない(&W)"), p.WrapOptionWordBreak);
  Check(wrap, U("行末ちょうどで終わる行の後に空の行を作らない(&R)"), p.WrapOptionFollowRetMark);
  QFormLayout* rules = AddGroup(page, U("日本語の禁則処理"));
  Check(rules, U("句読点をぶら下げる(&P)"), p.WrapOptionFollowPunctuation);
  Text(rules, U("ぶら下げる文字:"), p.WrapOptionPunctuationStr, "WrapOptionPunctuationStr");
  Check(rules, U("行頭・行末の禁則処理をする(&K)"), p.WrapOptionLeading);
  Text(rules, U("行頭禁則文字:"), p.WrapOptionFollowStr, "WrapOptionFollowStr");
  Text(rules, U("行末禁則文字:"), p.WrapOptionLeadStr, "WrapOptionLeadStr");
}

void TEditorSettingsDialog::BuildEditing() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("編集"));
  QFormLayout* caret = AddGroup(page, U("キャレット"));
  // Each tab width is stored as the number itself (2, 4, 6 or 8), not as an item index.
  Choice(caret, U("タブ幅:"), p.CaretTabCount, {U("2"), U("4"), U("6"), U("8")}, {2, 4, 6, 8}, "CaretTabCount");
  Check(caret, U("TAB を空白で入力する(&T)"), p.CaretSoftTab);
  Check(caret, U("オートインデント(&A)"), p.CaretAutoIndent);
  Check(caret, U("BackSpace でインデントを戻す(&B)"), p.CaretBackspaceUnindent);
  Check(caret, U("行末より右にもキャレットを置ける(&F)"), p.CaretFreeCaret);
  Check(caret, U("上下移動で元の桁に戻る(&K)"), p.CaretKeepCaret);
  Check(caret, U("行頭と行末で隣の行へ移る(&N)"), p.CaretNextLine);
  Check(caret, U("選択範囲をドラッグで移動する(&M)"), p.CaretSelMove);
  Check(caret, U("行番号のクリックで行を選択する(&R)"), p.CaretRowSelect);
  Check(caret, U("スクロールバーでキャレットも動かす(&L)"), p.CaretLockScroll);
  Choice(caret, U("キャレットの形:"), p.CaretStyle, {U("標準"), U("ブリーフ")}, {0, 1});
  QFormLayout* indent = AddGroup(page, U("インデント"));
  Check(indent, U("選択行を TAB と空白でインデントする"), p.ExLineIndent);
  Check(indent, U("選択行を BackSpace でアンインデントする"), p.ExLineUnindent);
  Check(indent, U("括弧に合わせてインデントする（スマートインデント）(&S)"), p.ExSmartIndent)->setObjectName("ExSmartIndent");
  QFormLayout* links = AddGroup(page, U("リンク"));
  Check(links, U("URL をクリックで開く(&U)"), p.ExUrlLink);
  Check(links, U("メールアドレスをクリックでメールを書く(&E)"), p.ExMailLink);
}

// Shows `words` one per line and rewrites the whole vector from the text on every change. `words`
// is captured by reference, so the vector must outlive the edit; both callers pass vectors held by
// the model.
QPlainTextEdit* TEditorSettingsDialog::WordList(QFormLayout* form, const QString& label,
                                                std::vector<std::string>& words, const std::string& id) {
  QStringList lines;
  for (const std::string& w : words) lines << FromCp932(w);
  auto* edit = new QPlainTextEdit(lines.join(QLatin1Char('\n')));
  edit->setMinimumHeight(110);
  connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, &words] {
    words = WordsOf(edit->toPlainText());
    emit Changed();
  });
  Row(form, label, edit, id);
  return edit;
}

void TEditorSettingsDialog::BuildWords() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("キーワードと括弧"));
  QFormLayout* words = AddGroup(page, U("キーワード（1行に1語）"));
  WordList(words, U("予約語:"), model_.ReserveWords(), "ReserveWord");
  // The user keyword list is offered only when the language has one.
  if (model_.Language().HasUserKeyWord) WordList(words, U("ユーザキーワード:"), model_.Language().UserKeyWord, "UserKeyWord");
  // The generic colouring fields are offered only for a mode without a language lexer.
  if (!model_.HasLanguage()) {
    QFormLayout* generic = AddGroup(page, U("色分け"));
    Text(generic, U("行コメントの開始:"), p.ViewCommenter, "ViewCommenter");
    Text(generic, U("16進数の接頭辞:"), p.ViewHexPrefix, "ViewHexPrefix");
    Text(generic, U("引用符:"), p.ViewQuotation, "ViewQuotation");
    Check(generic, U("メールアドレスを色分けする"), p.ViewMail);
    Check(generic, U("URL を色分けする"), p.ViewUrl);
  }
  QFormLayout* brackets = AddGroup(page, U("括弧"));
  // Edits bracketItems_; each change rebuilds the model's whole bracket list from all of the
  // items.
  brackets_ = new TItemListEditor(BracketListSpec(), bracketItems_);
  brackets->addRow(brackets_);
  brackets_->Register(*this);
  connect(brackets_, &TItemListEditor::Changed, this, [this] {
    model_.Brackets() = BracketsOf(bracketItems_);
    emit Changed();
  });
}

void TEditorSettingsDialog::BuildPatterns() {
  TEditModeProps& p = model_.Props();
  QVBoxLayout* page = AddPage(U("正規表現"));
  QFormLayout* use = AddGroup(page, U("正規表現による色分け"));
  Check(use, U("正規表現で色分けする(&X)"), p.RegExpUsed)->setObjectName("RegExpUsed");
  patterns_ = new TItemListEditor(ColorPatternListSpec(), patternItems_);
  page->addWidget(patterns_, 1);
  patterns_->Register(*this);
  connect(patterns_, &TItemListEditor::Changed, this, &TEditorSettingsDialog::PatternsToModel);
  QFormLayout* outline = AddGroup(page, U("ソースブラウザ"));
  // Only the first RegExp entry is shown and edited; any further entries are left as they are.
  auto* pattern = new QLineEdit(FromCp932(p.RegExp.empty() ? std::string() : p.RegExp.front()));
  connect(pattern, &QLineEdit::textChanged, this, [this](const QString& text) {
    std::vector<std::string>& list = model_.Props().RegExp;
    const std::string value = ToCp932(text, nullptr);
    if (list.empty()) list.push_back(value);
    else list.front() = value;
    // Emptying the text of a one-entry list clears the list rather than keeping an empty pattern.
    // With more entries, an empty first entry is kept.
    if (list.size() == 1 && list.front().empty()) list.clear();
    emit Changed();
  });
  Row(outline, U("見出しの正規表現:"), pattern, "OutlinePattern");
}

// Rebuilds the model's colour patterns from all of the items on each change.
void TEditorSettingsDialog::PatternsToModel() {
  model_.Props().Patterns = ColorPatternsOf(patternItems_);
  emit Changed();
}

// --- Entry point ------------------------------------------------------------------

bool EditEditorSettings(QWidget* parent, TEditorSettingsModel& model) {
  // Returns true only when the dialog was accepted. The page fields have already written their
  // edits into the model as they changed, whichever way the dialog closes.
  TEditorSettingsDialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv
