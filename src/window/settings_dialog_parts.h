// The pieces the settings dialogs are made of: a dialog with pages whose
// fields write straight into a model and show the model's complaints next to
// themselves, a colour button, a key-capture field, and an editor for lists
// of items with fields (tools, browsers, help entries, macros, tag-jump
// patterns).
#pragma once

#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/settings_dialog_model.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QMenu;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

namespace qv {

// A settings colour as the desktop shows it (system colours resolved);
// invalid for "no colour".
QColor DisplayColor(TColorValue value);
// The settings value of a picked colour (0x00BBGGRR).
TColorValue SettingsColor(const QColor& color);

// The shortcut text of a key pressed with modifiers ("Shift+Ctrl+F3"); empty
// for keys a shortcut cannot name (and for modifier keys alone).
std::string ShortcutTextOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

// A button showing a colour; clicking opens the colour dialog, and, where
// "no colour" is allowed, a menu offers it.
class TColorButton : public QPushButton {
  Q_OBJECT

 public:
  TColorButton(bool allowNone, QWidget* parent = nullptr);
  TColorValue Value() const { return value_; }
  void SetValue(TColorValue value);
  // Whether "no colour" is offered.
  void SetAllowNone(bool allow);
  // A colour chosen by the user (what the colour dialog and the menu do).
  void Choose(TColorValue value);

 signals:
  void ValueChanged(TColorValue value);

 private:
  void Pick();
  void Show();

  TColorValue value_ = kColorNone;
  QMenu* menu_ = nullptr;
};

// A field that shows the key combination pressed in it as shortcut text.
class TShortcutEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TShortcutEdit(QWidget* parent = nullptr);
  std::string Shortcut() const;
  void SetShortcut(const std::string& text);

 signals:
  void ShortcutChanged(const std::string& text);

 protected:
  bool event(QEvent* event) override;  // Tab and Backtab are keys here
  void keyPressEvent(QKeyEvent* event) override;
};

// A dialog whose pages are listed on the left. Fields registered under a
// field id are marked with the model's message when OK is refused.
class TSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  TSettingsDialog(const QString& caption, QWidget* parent);

  // Adds a page; returns its layout.
  QVBoxLayout* AddPage(const QString& title);
  // A form group on a page.
  QFormLayout* AddGroup(QVBoxLayout* page, const QString& title);
  int PageCount() const;
  // A widget shown under the pages (the editor settings' preview).
  void AddBelowPages(QWidget* widget);

  // Fields bound to model values: each change is written into the value at
  // once and reported through Changed(). `id` is the model's field id.
  QCheckBox* Check(QFormLayout* form, const QString& text, bool& value);
  QSpinBox* Spin(QFormLayout* form, const QString& label, int& value, int low, int high, const std::string& id);
  QLineEdit* Text(QFormLayout* form, const QString& label, std::string& cp932, const std::string& id);
  QLineEdit* Path(QFormLayout* form, const QString& label, std::string& path, bool folder,
                  const std::string& id = {});
  QComboBox* FontName(QFormLayout* form, const QString& label, std::string& cp932, const std::string& id,
                      bool editorFonts);
  TColorButton* Color(QFormLayout* form, const QString& label, TColorValue& value, bool allowNone);
  // A choice among texts; `values` are the stored values of the items.
  QComboBox* Choice(QFormLayout* form, const QString& label, int& value, const QStringList& items,
                    const std::vector<int>& values, const std::string& id = {});
  // Puts a widget in a form row with an error line under it.
  QWidget* Row(QFormLayout* form, const QString& label, QWidget* field, const std::string& id);
  // Registers a field (and the label its messages go to) under a field id;
  // it also takes the messages of "id.xxx" (list items). `focus` is called
  // with the message's id instead of focusing the field.
  void RegisterField(const std::string& id, QWidget* field, QLabel* message,
                     std::function<void(const std::string& fullId)> focus = {});

  // The messages of the last refused OK, cleared by the next try.
  QString ErrorText(const std::string& id) const;
  QLabel* GeneralError() const { return generalError_; }

 signals:
  void Changed();

 public slots:
  void accept() override;

 protected:
  // Validates and writes; false keeps the dialog open.
  virtual bool AcceptModel() = 0;
  virtual const TFieldErrors& ModelErrors() const = 0;

 private:
  struct TSlot {
    QWidget* Field = nullptr;
    QLabel* Message = nullptr;
    int Page = 0;
    std::function<void(const std::string&)> Focus;
  };
  void ClearErrors();
  void ShowErrors(const TFieldErrors& errors);
  void Reveal(QWidget* field);
  TSlot* SlotFor(const std::string& id);

  QVBoxLayout* outer_ = nullptr;
  QListWidget* pageList_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* generalError_ = nullptr;
  std::map<std::string, TSlot> slots_;
  std::map<std::string, QString> messages_;
};

// The message line under a field (hidden while empty).
QLabel* NewMessageLabel(QWidget* parent);
// Marks a field as invalid (red frame) or clears the mark.
void MarkInvalid(QWidget* field, bool invalid);

// An editable list of items with the given fields: a table of the items
// and, under it, the fields of the selected item; buttons add, remove and
// move items. Edits change `items` (code page 932) at once.
class TItemListEditor : public QWidget {
  Q_OBJECT

 public:
  TItemListEditor(const TItemListSpec& spec, std::vector<std::vector<std::string>>& items,
                  QWidget* parent = nullptr);
  // Registers the list with a dialog under its section name: messages of
  // "Section.i.f" select item i and mark field f.
  void Register(TSettingsDialog& dialog);
  // Says who else holds a key typed into a shortcut field (empty: nobody).
  std::function<QString(const std::string& key)> ConflictOf;
  QTableWidget* Table() const { return table_; }
  QWidget* FieldEditor(int field) const { return editors_.at(static_cast<std::size_t>(field)); }
  int CurrentItem() const;
  void SelectItem(int index);
  void AddItem();

 signals:
  void Changed();

 private:
  void Fill();
  void FillRow(int row);
  void ShowItem(int row);
  void SetField(int field, const std::string& value);
  void Move(int step);
  void Remove();
  QWidget* MakeEditor(int field);
  QString Cell(int field, const std::string& value) const;

  const TItemListSpec& spec_;
  std::vector<std::vector<std::string>>& items_;
  QTableWidget* table_ = nullptr;
  std::vector<QWidget*> editors_;
  QLabel* message_ = nullptr;
  QLabel* conflict_ = nullptr;
  bool showing_ = false;
};

}  // namespace qv
