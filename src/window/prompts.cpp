/*
 * Builds the modal dialogs the editor asks the user through, one method per question. Each method
 * creates a QDialog or QMessageBox on the stack, parents its widgets to it, runs exec() and reads
 * the widgets back before returning, because the widgets die with the dialog. Search, replace,
 * command, mail and sort texts come in through FromCp932 and go back out through ToCp932. Grep
 * folders and masks are the exception and stay as std::string via fromStdString and toStdString. A
 * cancel gives std::nullopt, an empty string or list, or false. TPrompts' own versions of several
 * questions show nothing and answer like a cancel, and the settings editors forward to the free
 * functions from settings_dialogs.h.
 */
#include "window/prompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "widgets/key_map.h"
#include "window/settings_dialogs.h"

namespace qv {
namespace {

// The text codes and line ends of the save-code dialog, in list order.
constexpr int kCodes[] = {1, 2, 3, 10, 11, 12, 13};
// Entry i here names kCodes[i]. AskSaveCode loops to a fixed 7 and indexes kCodes by the chosen
// row, so both arrays must keep seven entries in step.
constexpr const char* kCodeNames[] = {"SJIS", "EUC", "JIS", "Unicode LE", "Unicode BE", "UTF-8", "UTF-8N"};
// Row i stands for RetCode i + 1, so CR+LF is 1, CR is 2 and LF is 3.
constexpr const char* kRetNames[] = {"CR+LF", "CR", "LF"};

}  // namespace

// Maps the caller's icon and button set onto a QMessageBox case by case, then maps the pressed
// button back to a TAnswer.
TAnswer TQtPrompts::Message(QWidget* parent, const QString& caption, const QString& text, TIcon icon,
                            TButtons buttons) {
  QMessageBox box(parent);
  box.setWindowTitle(caption);
  // A text built with CR LF breaks reaches the box with single LF breaks.
  box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (icon) {
    case TIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case TButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case TButtons::YesNoCancelAll:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll);
      break;
  }
  // button() returns null for any button the chosen set did not create, so each relabel is skipped
  // when its button is absent.
  if (QAbstractButton* b = box.button(QMessageBox::YesToAll)) b->setText(QStringLiteral("すべて(&A)"));
  // The button texts of the system's own language, whatever translations
  // the Qt installation has.
  if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
  if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
  // exec() returns the standard button that closed the box. Anything not listed lands in default,
  // which reads as No for a Yes/No box, since it has no Cancel, and as Cancel for every other set.
  switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Ok: return TAnswer::Ok;
    case QMessageBox::YesToAll: return TAnswer::All;
    default: return buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
}

// Picks one existing file, or several when many is true. The first filter is preselected when any
// are given, and a cancel returns an empty list.
QStringList TQtPrompts::OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters,
                                  bool many) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

// Asks for a save path starting at initialPath with a single catch-all filter. An empty QString
// means the dialog was cancelled or returned no file.
QString TQtPrompts::SaveFile(QWidget* parent, const QString& caption, const QString& initialPath) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("すべてのファイル(*.*) (*)"));
  dialog.selectFile(initialPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// The combo lists the known extensions but starts blank. The accept button returns whatever text
// is in it, even an empty one, and only a cancel gives nullopt.
std::optional<QString> TQtPrompts::AskExtension(QWidget* parent, const QStringList& known) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("ファイル拡張子の指定"));
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  combo->addItems(known);
  combo->setCurrentText(QString());
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("ファイル拡張子"), combo);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return combo->currentText();
}

std::optional<TSaveCodeChoice> TQtPrompts::AskSaveCode(QWidget* parent, const TSaveCodeChoice& initial,
                                                       bool readOnly) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("文字/改行コード指定保存"));
  auto* codes = new QComboBox(&dialog);
  int codeIndex = 0;
  for (int i = 0; i < 7; ++i) {
    codes->addItem(QString::fromLatin1(kCodeNames[i]));
    if (kCodes[i] == initial.TextCode) codeIndex = i;
  }
  codes->setCurrentIndex(codeIndex);
  auto* rets = new QComboBox(&dialog);
  for (const char* name : kRetNames) rets->addItem(QString::fromLatin1(name));
  rets->setCurrentIndex(initial.RetCode >= 1 && initial.RetCode <= 3 ? initial.RetCode - 1 : 0);
  auto* save = new QRadioButton(QStringLiteral("上書き保存(&S)"), &dialog);
  auto* saveAs = new QRadioButton(QStringLiteral("名前を付けて保存(&A)"), &dialog);
  // A read-only document cannot be overwritten, so the overwrite choice is disabled and save-as is
  // checked whatever initial.SaveAs says.
  save->setEnabled(!readOnly);
  (readOnly || initial.SaveAs ? saveAs : save)->setChecked(true);
  auto* form = new QFormLayout;
  auto* codeLabel = new QLabel(QStringLiteral("文字コード(&C)"), &dialog);
  codeLabel->setBuddy(codes);
  auto* retLabel = new QLabel(QStringLiteral("改行コード(&R)"), &dialog);
  retLabel->setBuddy(rets);
  form->addRow(codeLabel, codes);
  form->addRow(retLabel, rets);
  auto* group = new QGroupBox(&dialog);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(save);
  groupLayout->addWidget(saveAs);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TSaveCodeChoice choice;
  // Rows map back through kCodes and +1 the same way they were mapped in, so untouched widgets
  // return the initial values. The one exception is an unknown TextCode, which comes back as
  // kCodes[0].
  choice.TextCode = kCodes[codes->currentIndex()];
  choice.RetCode = rets->currentIndex() + 1;
  choice.SaveAs = saveAs->isChecked();
  return choice;
}

// Prefills currentLine and selects it so typing replaces it. The result is the raw text, which can
// be empty because the pattern accepts zero digits, so callers must parse and range-check it.
std::optional<QString> TQtPrompts::AskLine(QWidget* parent, int currentLine) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("指定行"));
  auto* edit = new QLineEdit(QString::number(currentLine), &dialog);
  // Only digits can be typed (backspace works as always).
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->selectAll();
  auto* label = new QLabel(QStringLiteral("行番号(&L)"), &dialog);
  label->setBuddy(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(label, edit);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return edit->text();
}

// Lets the user reorder the given names. OK returns them top to bottom as shown; cancel gives
// nullopt.
std::optional<QStringList> TQtPrompts::OrderFiles(QWidget* parent, const QStringList& files) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("ファイル挿入"));
  auto* list = new QListWidget(&dialog);
  list->addItems(files);
  list->setCurrentRow(0);
  // Moves the current row by delta (-1 up, +1 down) and keeps it current. Nothing happens with no
  // current row or when the target falls outside the list: with three files and row 2 current,
  // delta 1 gives target 3, which equals count, so the list stays as it is. takeItem hands the
  // item out and insertItem takes the same object back.
  auto move = [list](int delta) {
    const int row = list->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= list->count()) return;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentRow(target);
  };
  auto* up = new QPushButton(QStringLiteral("上へ"), &dialog);
  auto* down = new QPushButton(QStringLiteral("下へ"), &dialog);
  QObject::connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
  QObject::connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu lives on the stack, and exec() blocks until an action is picked or the menu closes.
  // The click point arrives in viewport coordinates and is mapped to the screen.
  QObject::connect(list, &QWidget::customContextMenuRequested, &dialog, [list, move](const QPoint& at) {
    QMenu menu;
    menu.addAction(QStringLiteral("Up"), [move] { move(-1); });
    menu.addAction(QStringLiteral("Down"), [move] { move(1); });
    menu.exec(list->viewport()->mapToGlobal(at));
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addWidget(up);
  side->addWidget(down);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(row);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList ordered;
  for (int i = 0; i < list->count(); ++i) ordered << list->item(i)->text();
  return ordered;
}

// Qt's standard about box with a fixed caption; the text is shown as given.
void TQtPrompts::About(QWidget* parent, const QString& text) {
  QMessageBox::about(parent, QStringLiteral("バージョン情報"), text);
}

}  // namespace qv

namespace qv {
namespace {

// An editable combo box holding a history (code page 932 texts).
QComboBox* HistoryBox(QWidget* parent, const std::vector<std::string>& history, const std::string& text) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // NoInsert stops Enter from appending the typed text, so the list holds only the history passed
  // in.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(32);
  for (const std::string& item : history) box->addItem(FromCp932(item));
  box->setCurrentText(FromCp932(text));
  return box;
}

// The three option boxes of the find and replace dialogs. They are owned by the dialog they were
// made on and valid only while it lives.
struct TSearchWidgets {
  QCheckBox* Case;
  QCheckBox* Word;
  QCheckBox* Regexp;
};

// Adds a group with the case, word and regexp boxes to layout, checked from state. regexpCaption
// lets find and replace word the regexp option differently.
TSearchWidgets OptionBoxes(QDialog& dialog, QVBoxLayout* layout, const TSearchDialogState& state,
                           const QString& regexpCaption) {
  TSearchWidgets w{new QCheckBox(QStringLiteral("大文字・小文字を区別する(&C)"), &dialog),
                   new QCheckBox(QStringLiteral("単語のみ検索する(&W)"), &dialog),
                   new QCheckBox(regexpCaption, &dialog)};
  w.Case->setChecked(state.MatchCase);
  w.Word->setChecked(state.WholeWord);
  w.Regexp->setChecked(state.RegExp);
  // Whole words are a plain-text test.
  w.Word->setEnabled(!state.RegExp);
  // The word box follows the regexp box both at start and on every toggle. Disabling does not
  // uncheck it, so ReadSearchOptions still reads its checked state.
  QObject::connect(w.Regexp, &QCheckBox::toggled, w.Word, [word = w.Word](bool on) { word->setEnabled(!on); });
  auto* group = new QGroupBox(QStringLiteral("オプション"), &dialog);
  auto* box = new QVBoxLayout(group);
  box->addWidget(w.Case);
  box->addWidget(w.Word);
  box->addWidget(w.Regexp);
  layout->addWidget(group);
  return w;
}

// Copies the three checked states into state. It must run after exec() while the dialog still
// exists.
void ReadSearchOptions(const TSearchWidgets& w, TSearchDialogState& state) {
  state.MatchCase = w.Case->isChecked();
  state.WholeWord = w.Word->isChecked();
  state.RegExp = w.Regexp->isChecked();
}

}  // namespace

// The find button has its own handler instead of the accepted signal, so an empty search text
// raises a warning and keeps the dialog open. Only Find, the options and Start are rewritten;
// histories pass back as they came. Any initial Start other than ssFromTop, ssInSelection
// included, opens on the caret choice.
std::optional<TSearchDialogState> TQtPrompts::AskFind(QWidget* parent, const TSearchDialogState& initial) {
  TSearchDialogState state = initial;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("検索"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  QComboBox* text = HistoryBox(&dialog, state.FindHistory, state.Find);
  auto* label = new QLabel(QStringLiteral("検索文字列(&S)"), &dialog);
  label->setBuddy(text);
  form->addRow(label, text);
  layout->addLayout(form);
  const TSearchWidgets options = OptionBoxes(dialog, layout, state, QStringLiteral("正規表現を使用する(&R)"));
  auto* fromCaret = new QRadioButton(QStringLiteral("カーソル位置から開始する(&P)"), &dialog);
  auto* fromTop = new QRadioButton(QStringLiteral("ファイルの先頭から開始する(&T)"), &dialog);
  (state.Start == ssFromTop ? fromTop : fromCaret)->setChecked(true);
  auto* start = new QGroupBox(QStringLiteral("検索開始位置"), &dialog);
  auto* startLayout = new QVBoxLayout(start);
  startLayout->addWidget(fromCaret);
  startLayout->addWidget(fromTop);
  layout->addWidget(start);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* find = buttons->addButton(QStringLiteral("検索(&F)"), QDialogButtonBox::AcceptRole);
  find->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The handler captures locals by reference; it can only fire during exec(), while they are
  // alive.
  QObject::connect(find, &QPushButton::clicked, &dialog, [&] {
    if (text->currentText().isEmpty()) {
      QMessageBox::warning(&dialog, QStringLiteral("検索"), QStringLiteral("検索文字列が入力されていません。"));
      text->setFocus();
      return;
    }
    dialog.accept();
  });
  layout->addWidget(buttons);
  text->setFocus();
  text->lineEdit()->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The text goes back in code page 932 form, the same form HistoryBox read it from.
  state.Find = ToCp932(text->currentText(), nullptr);
  ReadSearchOptions(options, state);
  state.Start = fromTop->isChecked() ? ssFromTop : ssFromCaret;
  return state;
}

// Returns the updated state paired with the button that ended the dialog, replace-one or
// replace-all; cancel gives nullopt.
std::optional<std::pair<TSearchDialogState, TReplaceAction>> TQtPrompts::AskReplace(
    QWidget* parent, const TSearchDialogState& initial) {
  TSearchDialogState state = initial;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("置換"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  QComboBox* find = HistoryBox(&dialog, state.FindHistory, state.Find);
  QComboBox* replace = HistoryBox(&dialog, state.ReplaceHistory, state.Replace);
  auto* findLabel = new QLabel(QStringLiteral("検索文字列(&S)"), &dialog);
  findLabel->setBuddy(find);
  auto* replaceLabel = new QLabel(QStringLiteral("置換文字列(&E)"), &dialog);
  replaceLabel->setBuddy(replace);
  form->addRow(findLabel, find);
  form->addRow(replaceLabel, replace);
  layout->addLayout(form);
  const TSearchWidgets options = OptionBoxes(dialog, layout, state, QStringLiteral("正規表現で検索する(&R)"));
  auto* fromCaret = new QRadioButton(QStringLiteral("カーソル位置から開始する(&P)"), &dialog);
  auto* fromTop = new QRadioButton(QStringLiteral("ファイルの先頭から開始する(&T)"), &dialog);
  auto* inSelection = new QRadioButton(QStringLiteral("選択した範囲(&G)"), &dialog);
  // The selection scope is offered only when there is a selection. For example, Start
  // ssInSelection with HasSelection false opens on the caret choice, because Start is not
  // ssFromTop.
  inSelection->setEnabled(state.HasSelection);
  (state.Start == ssInSelection && state.HasSelection ? inSelection
   : state.Start == ssFromTop                         ? fromTop
                                                      : fromCaret)
      ->setChecked(true);
  auto* start = new QGroupBox(QStringLiteral("置換範囲"), &dialog);
  auto* startLayout = new QVBoxLayout(start);
  startLayout->addWidget(fromCaret);
  startLayout->addWidget(fromTop);
  startLayout->addWidget(inSelection);
  layout->addWidget(start);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* one = buttons->addButton(QStringLiteral("置換(&X)"), QDialogButtonBox::ActionRole);
  QPushButton* all = buttons->addButton(QStringLiteral("全置換(&A)"), QDialogButtonBox::ActionRole);
  QPushButton* clear = buttons->addButton(QStringLiteral("履歴消去(&Z)"), QDialogButtonBox::ResetRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  // A replace inside the selection is always "all".
  auto follow = [one, all, inSelection] {
    one->setEnabled(!inSelection->isChecked());
    (inSelection->isChecked() ? all : one)->setDefault(true);
  };
  // follow runs on each toggle of the selection choice and once right away, so the enabled and
  // default buttons match the initial radio choice.
  QObject::connect(inSelection, &QRadioButton::toggled, &dialog, follow);
  follow();
  TReplaceAction action = TReplaceAction::OneByOne;
  // confirm refuses an empty search text with a warning and keeps the dialog open. Otherwise it
  // records the pressed button in action before accepting, so action holds that choice after
  // exec().
  auto confirm = [&](TReplaceAction chosen) {
    if (find->currentText().isEmpty()) {
      QMessageBox::warning(&dialog, QStringLiteral("置換"), QStringLiteral("検索文字列が入力されていません。"));
      find->setFocus();
      return;
    }
    action = chosen;
    dialog.accept();
  };
  QObject::connect(one, &QPushButton::clicked, &dialog, [&] { confirm(TReplaceAction::OneByOne); });
  QObject::connect(all, &QPushButton::clicked, &dialog, [&] { confirm(TReplaceAction::All); });
  // Empties both lists but restores the typed texts, and only flags ClearHistory. The flag reaches
  // the caller only if the dialog is then accepted, since a cancel returns nullopt.
  QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
    const QString f = find->currentText(), r = replace->currentText();
    find->clear();
    replace->clear();
    find->setCurrentText(f);
    replace->setCurrentText(r);
    state.ClearHistory = true;
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // With a search text given, the replacement is what is typed next.
  (find->currentText().isEmpty() || !replace->currentText().isEmpty() ? find : replace)->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  state.Find = ToCp932(find->currentText(), nullptr);
  state.Replace = ToCp932(replace->currentText(), nullptr);
  ReadSearchOptions(options, state);
  // The selection choice is read first; when it is on, action becomes All whatever button ended
  // the dialog.
  state.Start = inSelection->isChecked() ? ssInSelection : fromTop->isChecked() ? ssFromTop : ssFromCaret;
  if (state.Start == ssInSelection) action = TReplaceAction::All;
  return std::make_pair(state, action);
}

// The search text uses the code page 932 conversions like the other dialogs. Folder and mask
// values and histories go through fromStdString and toStdString, which treat them as UTF-8.
std::optional<TGrepDialogState> TQtPrompts::AskGrep(QWidget* parent, const TGrepDialogState& initial) {
  TGrepDialogState state = initial;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("GREP"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  QComboBox* text = HistoryBox(&dialog, state.TextHistory, state.Text);
  // Same setup as HistoryBox except for that conversion.
  auto pathBox = [&](const std::vector<std::string>& history, const std::string& value) {
    auto* box = new QComboBox(&dialog);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(32);
    for (const std::string& item : history) box->addItem(QString::fromStdString(item));
    box->setCurrentText(QString::fromStdString(value));
    return box;
  };
  QComboBox* folder = pathBox(state.FolderHistory, state.Folder);
  QComboBox* mask = pathBox(state.MaskHistory, state.Mask);
  auto* browse = new QPushButton(QStringLiteral("..."), &dialog);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    // A cancelled directory picker returns an empty string, which leaves the typed folder as it
    // was.
    const QString chosen = QFileDialog::getExistingDirectory(&dialog, QStringLiteral("GREP"), folder->currentText());
    if (!chosen.isEmpty()) folder->setCurrentText(chosen);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder, 1);
  folderRow->addWidget(browse);
  auto label = [&](const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(caption), &dialog);
    l->setBuddy(buddy);
    return l;
  };
  form->addRow(label("検索文字列(&S)", text), text);
  form->addRow(label("ディレクトリ(&D)", folder), folderRow);
  form->addRow(label("ファイルマスク(&M)", mask), mask);
  layout->addLayout(form);
  auto* matchCase = new QCheckBox(QStringLiteral("大文字・小文字を区別する(&C)"), &dialog);
  auto* subDirs = new QCheckBox(QStringLiteral("サブディレクトリも検索(&B)"), &dialog);
  matchCase->setChecked(state.MatchCase);
  subDirs->setChecked(state.SubDirectory);
  layout->addWidget(matchCase);
  layout->addWidget(subDirs);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* go = buttons->addButton(QStringLiteral("検索(&G)"), QDialogButtonBox::AcceptRole);
  go->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Checks text, folder and mask in that order; the first one empty after trimming gets the
  // warning and focus, and the dialog stays open. Trimming is only for this check: a mask of two
  // spaces is refused, but " *.txt" is stored with its leading space.
  QObject::connect(go, &QPushButton::clicked, &dialog, [&] {
    const std::pair<QComboBox*, const char*> fields[] = {{text, "検索文字列を入力して下さい。"},
                                                         {folder, "検索ディレクトリを入力して下さい。"},
                                                         {mask, "検索ファイルマスクを入力して下さい。"}};
    for (const auto& [box, message] : fields) {
      if (box->currentText().trimmed().isEmpty()) {
        QMessageBox::warning(&dialog, QStringLiteral("GREP"), QString::fromUtf8(message));
        box->setFocus();
        return;
      }
    }
    dialog.accept();
  });
  layout->addWidget(buttons);
  text->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  state.Text = ToCp932(text->currentText(), nullptr);
  state.Folder = folder->currentText().toStdString();
  state.Mask = mask->currentText().toStdString();
  state.MatchCase = matchCase->isChecked();
  state.SubDirectory = subDirs->isChecked();
  return state;
}

// TPrompts' versions of AskCommand, AskMail, AskSort and AskText show no dialog and answer as if
// cancelled.
std::optional<TCommandDialogState> TPrompts::AskCommand(QWidget*, const TCommandDialogState&,
                                                        const std::function<void()>&) {
  return std::nullopt;
}

std::optional<TMailDialogState> TPrompts::AskMail(QWidget*, const TMailDialogState&) { return std::nullopt; }

std::optional<TSortChoice> TPrompts::AskSort(QWidget*, const std::string&) { return std::nullopt; }

// Shows the first line read-only; the user marks the key by selecting part of it.
std::optional<TSortChoice> TQtPrompts::AskSort(QWidget* parent, const std::string& firstLine) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("ソート"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("ソートするキーの位置と長さを指定してください。"), &dialog));
  auto* line = new QLineEdit(FromCp932(firstLine), &dialog);
  line->setReadOnly(true);
  line->setMinimumWidth(420);
  layout->addWidget(line);
  auto* where = new QLabel(QStringLiteral("Pos:0 Len:0"), &dialog);
  layout->addWidget(where);
  auto* descending = new QCheckBox(QStringLiteral("降順(&D)"), &dialog);
  layout->addWidget(descending);
  // The key is counted in bytes of the line as the document holds it.
  TSortChoice choice;
  // Selection offsets are in QString units; they are turned into byte counts by converting the
  // text before the selection (Pos) and the selection itself (Len). For example, two double-byte
  // characters before a one-letter ASCII selection give start 2, Pos 4 and Len 1. No selection
  // gives Pos 0 and Len 0.
  auto update = [&] {
    const QString text = line->text();
    const int start = line->hasSelectedText() ? line->selectionStart() : 0;
    const int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    choice.Pos = static_cast<int>(ToCp932(text.left(start), nullptr).size());
    choice.Len = static_cast<int>(ToCp932(text.mid(start, length), nullptr).size());
    where->setText(QStringLiteral("Pos:%1 Len:%2").arg(choice.Pos).arg(choice.Len));
  };
  QObject::connect(line, &QLineEdit::selectionChanged, &dialog, update);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK is refused with an error while nothing is selected, so an accepted dialog has a selection.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (!line->hasSelectedText()) {
      QMessageBox::critical(&dialog, QStringLiteral("ソート"), QStringLiteral("ソートするキーの位置と長さを指定して下さい。"));
      return;
    }
    dialog.accept();
  });
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Recomputes choice from the selection still in the line edit when the dialog closed.
  update();
  choice.Descending = descending->isChecked();
  return choice;
}

std::optional<QString> TPrompts::AskText(QWidget*, const QString&, const QString&, const QString&) {
  return std::nullopt;
}

// Cancel is reported through ok; an accepted empty text comes back as an empty value, not nullopt.
std::optional<QString> TQtPrompts::AskText(QWidget* parent, const QString& caption, const QString& label,
                                           const QString& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return text;
}

// The base settings editors change nothing and report false.
bool TPrompts::EditEnvironment1(QWidget*, TEnvironment1Model&) { return false; }
bool TPrompts::EditEnvironment2(QWidget*, TEnvironment2Model&) { return false; }
bool TPrompts::EditEditorSettings(QWidget*, TEditorSettingsModel&) { return false; }
bool TPrompts::DeleteUserModes(QWidget*, TEditModes&, const TSettingsLocation&) { return false; }

bool TQtPrompts::EditEnvironment1(QWidget* parent, TEnvironment1Model& model) {
  // The qv:: qualification matters: inside this member, an unqualified EditEnvironment1 would name
  // the member itself and recurse.
  return qv::EditEnvironment1(parent, model);
}
bool TQtPrompts::EditEnvironment2(QWidget* parent, TEnvironment2Model& model) {
  return qv::EditEnvironment2(parent, model);
}
bool TQtPrompts::EditEditorSettings(QWidget* parent, TEditorSettingsModel& model) {
  return qv::EditEditorSettings(parent, model);
}
bool TQtPrompts::DeleteUserModes(QWidget* parent, TEditModes& modes, const TSettingsLocation& where) {
  return DeleteUserModesDialog(parent, modes, where);
}

std::optional<TCommandDialogState> TQtPrompts::AskCommand(QWidget* parent, const TCommandDialogState& initial,
                                                          const std::function<void()>& clearHistory) {
  TCommandDialogState state = initial;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("コマンド実行"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  QComboBox* command = HistoryBox(&dialog, state.History, state.Command);
  auto* label = new QLabel(QStringLiteral("コマンド(&C)"), &dialog);
  label->setBuddy(command);
  form->addRow(label, command);
  layout->addLayout(form);
  auto* redirect = new QCheckBox(QStringLiteral("出力結果を取り込む(&O)"), &dialog);
  auto* insCaret = new QCheckBox(QStringLiteral("カーソル位置に挿入(&I)"), &dialog);
  redirect->setChecked(state.Redirect);
  insCaret->setChecked(state.InsCaret);
  insCaret->setEnabled(state.Redirect);
  // insCaret is enabled only while redirect is checked. Its checked state is kept and returned
  // even while it is disabled.
  QObject::connect(redirect, &QCheckBox::toggled, insCaret, &QCheckBox::setEnabled);
  layout->addWidget(redirect);
  layout->addWidget(insCaret);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* run = buttons->addButton(QStringLiteral("実行(&X)"), QDialogButtonBox::AcceptRole);
  run->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QPushButton* clear = buttons->addButton(QStringLiteral("履歴消去(&X)"), QDialogButtonBox::ActionRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Unlike the replace dialog, this clear acts at once: state.History is emptied and clearHistory,
  // when set, runs immediately, so a later cancel does not bring the history back. The typed
  // command is restored after clear().
  QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
    const QString typed = command->currentText();
    command->clear();
    command->setCurrentText(typed);
    state.History.clear();
    if (clearHistory) clearHistory();
  });
  // An empty command puts focus back in the field without a message and keeps the dialog open.
  QObject::connect(run, &QPushButton::clicked, &dialog, [&] {
    if (command->currentText().isEmpty()) {
      command->setFocus();
      return;
    }
    dialog.accept();
  });
  layout->addWidget(buttons);
  command->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  state.Command = ToCp932(command->currentText(), nullptr);
  state.Redirect = redirect->isChecked();
  state.InsCaret = insCaret->isChecked();
  return state;
}

// Address and subject start empty with only their histories listed. Nothing is validated, so empty
// fields come back as empty strings.
std::optional<TMailDialogState> TQtPrompts::AskMail(QWidget* parent, const TMailDialogState& initial) {
  TMailDialogState state = initial;
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("メール送信"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  QComboBox* to = HistoryBox(&dialog, state.ToHistory, {});
  QComboBox* subject = HistoryBox(&dialog, state.SubjectHistory, {});
  auto label = [&](const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(caption), &dialog);
    l->setBuddy(buddy);
    return l;
  };
  form->addRow(label("宛先(&O)", to), to);
  form->addRow(label("件名(&S)", subject), subject);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* send = buttons->addButton(QStringLiteral("送信"), QDialogButtonBox::AcceptRole);
  send->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Fixed to the size hint after every widget is laid out, so the dialog cannot be resized.
  dialog.setFixedSize(dialog.sizeHint());
  to->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  state.ToAddress = ToCp932(to->currentText(), nullptr);
  state.Subject = ToCp932(subject->currentText(), nullptr);
  return state;
}

}  // namespace qv
