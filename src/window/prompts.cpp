#include "window/prompts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

namespace qv {
namespace {

// The text codes and line ends of the save-code dialog, in list order.
constexpr int kCodes[] = {1, 2, 3, 10, 11, 12, 13};
constexpr const char* kCodeNames[] = {"SJIS", "EUC", "JIS", "Unicode LE", "Unicode BE", "UTF-8", "UTF-8N"};
constexpr const char* kRetNames[] = {"CR+LF", "CR", "LF"};

}  // namespace

TAnswer TQtPrompts::Message(QWidget* parent, const QString& caption, const QString& text, TIcon icon,
                            TButtons buttons) {
  QMessageBox box(parent);
  box.setWindowTitle(caption);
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
  }
  // The button texts of the system's own language, whatever translations
  // the Qt installation has.
  if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
  if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
  switch (box.exec()) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Ok: return TAnswer::Ok;
    default: return buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
}

QStringList TQtPrompts::OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters,
                                  bool many) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString TQtPrompts::SaveFile(QWidget* parent, const QString& caption, const QString& initialPath) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("すべてのファイル(*.*) (*)"));
  dialog.selectFile(initialPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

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
  choice.TextCode = kCodes[codes->currentIndex()];
  choice.RetCode = rets->currentIndex() + 1;
  choice.SaveAs = saveAs->isChecked();
  return choice;
}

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

std::optional<QStringList> TQtPrompts::OrderFiles(QWidget* parent, const QStringList& files) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("ファイル挿入"));
  auto* list = new QListWidget(&dialog);
  list->addItems(files);
  list->setCurrentRow(0);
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

void TQtPrompts::About(QWidget* parent, const QString& text) {
  QMessageBox::about(parent, QStringLiteral("バージョン情報"), text);
}

}  // namespace qv
