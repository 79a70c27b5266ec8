/*
 * Answers script requests about the desktop through Qt: file and folder dialogs parented to the
 * window, keyboard and mouse state, the clipboard and a checkable list dialog. Titles, list items
 * and clipboard text cross between the script side's code page 932 text and QString, while file
 * names pass through fromStdString and toStdString unchanged. IsKeyDown reads Shift, Ctrl and Alt
 * from Qt directly, but any other key only from down_, which KeyEvent keeps as the window reports
 * presses and releases, so those keys read as down only if KeyEvent is fed.
 */
#include "window/script_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QMimeData>
#include <algorithm>

#include "widgets/key_map.h"

namespace qv {
namespace {

// File names go through fromStdString, while titles are treated as code page 932 text and
// converted with FromCp932.
QString Path(const std::string& name) { return QString::fromStdString(name); }
QString Title(const std::string& title) { return FromCp932(title); }

}  // namespace

// Empties `chosen` first, so a cancelled dialog leaves it empty and returns false; the result is
// true only when at least one file was picked.
bool TQtScriptDesktop::OpenFiles(const std::string& title, const std::string& fileName, bool multiple,
                                 std::vector<std::string>& chosen) {
  chosen.clear();
  if (multiple) {
    for (const QString& file : QFileDialog::getOpenFileNames(parent_, Title(title), Path(fileName))) {
      chosen.push_back(file.toStdString());
    }
  } else {
    const QString file = QFileDialog::getOpenFileName(parent_, Title(title), Path(fileName));
    if (!file.isEmpty()) chosen.push_back(file.toStdString());
  }
  return !chosen.empty();
}

// `chosen` is overwritten even on cancel, where it becomes empty and the result is false.
bool TQtScriptDesktop::SaveFile(const std::string& title, const std::string& fileName, std::string& chosen) {
  const QString file = QFileDialog::getSaveFileName(parent_, Title(title), Path(fileName));
  chosen = file.toStdString();
  return !file.isEmpty();
}

bool TQtScriptDesktop::OpenFolder(const std::string& title, const std::string& startFolder, std::string& chosen) {
  const QString folder = QFileDialog::getExistingDirectory(parent_, Title(title), Path(startFolder));
  chosen = folder.toStdString();
  return !folder.isEmpty();
}

// The codes 0x10, 0x11 and 0x12 come from the live modifier state; any other code counts as down
// only while KeyEvent has recorded a press with no later release.
bool TQtScriptDesktop::IsKeyDown(int virtualKey) {
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (virtualKey) {
    case 0x10: return mods.testFlag(Qt::ShiftModifier);
    case 0x11: return mods.testFlag(Qt::ControlModifier);
    case 0x12: return mods.testFlag(Qt::AltModifier);
    default: return std::find(down_.begin(), down_.end(), virtualKey) != down_.end();
  }
}

// Keeps down_ free of duplicates: a repeated press adds nothing and a release of a key not held
// changes nothing, so a single release clears the key.
void TQtScriptDesktop::KeyEvent(int virtualKey, bool down) {
  const auto it = std::find(down_.begin(), down_.end(), virtualKey);
  if (down && it == down_.end()) down_.push_back(virtualKey);
  if (!down && it != down_.end()) down_.erase(it);
}

IScriptDesktop::TMouseState TQtScriptDesktop::MouseState() {
  TMouseState state;
  // QCursor::pos gives global screen coordinates, not coordinates relative to the parent window.
  const QPoint at = QCursor::pos();
  state.x = at.x();
  state.y = at.y();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  state.left = buttons.testFlag(Qt::LeftButton);
  state.middle = buttons.testFlag(Qt::MiddleButton);
  state.right = buttons.testFlag(Qt::RightButton);
  return state;
}

bool TQtScriptDesktop::ClipboardHasText() {
  // A null mimeData counts as no text rather than being dereferenced.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

std::string TQtScriptDesktop::ClipboardText() { return ToCp932(QApplication::clipboard()->text(), nullptr); }

// The boxes start from `checked`; if `checked` is shorter than `items`, the extra items start
// unchecked. For example, items a, b, c with checked {true} show a checked and b and c unchecked.
// On OK, `checked` is resized to items.size() and filled from the boxes. On cancel it is left
// untouched and false is returned.
bool TQtScriptDesktop::CheckList(const std::string& title, const std::vector<std::string>& items,
                                 std::vector<bool>& checked) {
  // The dialog lives on the stack; the layout, list and buttons are parented to it and go with it
  // when the method returns.
  QDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("CheckListDialog"));
  dialog.setWindowTitle(Title(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = new QListWidgetItem(FromCp932(items[i]), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(i < checked.size() && checked[i] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  // assign sets the size to items.size() first, and the list has exactly that many rows, so each
  // index below is in range.
  checked.assign(items.size(), false);
  for (int i = 0; i < list->count(); ++i) checked[static_cast<std::size_t>(i)] = list->item(i)->checkState() == Qt::Checked;
  return true;
}

void TQtScriptDesktop::SetClipboardText(const std::string& text) {
  QApplication::clipboard()->setText(FromCp932(text));
}

}  // namespace qv
