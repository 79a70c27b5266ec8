/*
 * Builds the reusable pieces of a settings dialog: a colour button, a key-capturing shortcut
 * field, a paged dialog whose helper methods bind form widgets directly to caller-owned variables,
 * and a table editor for lists of string items. Each binding helper writes the widget's new value
 * back through a reference and emits Changed, so the variables must outlive the dialog. On OK the
 * dialog clears old errors, asks AcceptModel, and otherwise routes each ModelErrors entry to a
 * registered field slot or to the general message label. TItemListEditor edits a vector of string
 * rows in place and registers its table with the dialog so that errors aimed at
 * "Section.item.field" can select that item and focus that field's editor.
 */
#include "window/settings_dialog_parts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/propset_editor.h"
#include "tools/tool_args.h"
#include "widgets/grid_painter.h"
#include "widgets/key_map.h"
#include "window/utf8_text.h"

namespace qv {
namespace {

QString PathText(const std::string& path) { return QString::fromStdString(path); }

// "Section.i.f" -> i and f (-1 when missing).
std::pair<int, int> ItemAndField(const std::string& id) {
  std::vector<int> numbers;
  std::size_t start = id.find('.');
  while (start != std::string::npos) {
    const std::size_t next = id.find('.', start + 1);
    try {
      // The slice runs from just after one dot to just before the next, or to the end for the last
      // segment; a segment that stoi rejects becomes -1, so "Tools.x.2" yields item -1 and field
      // 2.
      numbers.push_back(std::stoi(id.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1)));
    } catch (const std::exception&) {
      numbers.push_back(-1);
    }
    start = next;
  }
  return {numbers.size() > 0 ? numbers[0] : -1, numbers.size() > 1 ? numbers[1] : -1};
}

// Puts a field and a button side by side with no margins; the field takes the stretch, so only it
// widens with the row.
QWidget* WithButton(QWidget* field, QWidget* button) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(field, 1);
  row->addWidget(button);
  return box;
}

}  // namespace

QColor DisplayColor(TColorValue value) {
  // An invalid QColor is the "none" marker that TColorButton and TItemListEditor::Cell test with
  // isValid().
  if (value == kColorNone) return {};
  return ToQColor(ResolveSystemColor(value));
}

TColorValue SettingsColor(const QColor& color) {
  // Packs red into the low byte, green into the next and blue into the third, e.g. QColor(0x12,
  // 0x34, 0x56) becomes 0x563412.
  return static_cast<TColorValue>(color.red()) | static_cast<TColorValue>(color.green()) << 8 |
         static_cast<TColorValue>(color.blue()) << 16;
}

std::string ShortcutTextOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  static const std::map<int, const char*> kNames = {
      {Qt::Key_Backspace, "BkSp"}, {Qt::Key_Tab, "Tab"},     {Qt::Key_Backtab, "Tab"}, {Qt::Key_Escape, "Esc"},
      {Qt::Key_Return, "Enter"},   {Qt::Key_Enter, "Enter"}, {Qt::Key_Space, "Space"}, {Qt::Key_PageUp, "PgUp"},
      {Qt::Key_PageDown, "PgDn"},  {Qt::Key_End, "End"},     {Qt::Key_Home, "Home"},   {Qt::Key_Left, "Left"},
      {Qt::Key_Up, "Up"},          {Qt::Key_Right, "Right"}, {Qt::Key_Down, "Down"},   {Qt::Key_Insert, "Ins"},
      {Qt::Key_Delete, "Del"}};
  TShortcutText s;
  // Letters, digits and F1 to F12 are computed from Qt's contiguous key codes, e.g. Key_F5 gives
  // "F" + (4 + 1) = "F5"; any key outside these ranges and the name table returns an empty string.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    s.Key = std::string(1, static_cast<char>('A' + (qtKey - Qt::Key_A)));
  } else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    s.Key = std::string(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
  } else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    s.Key = "F" + std::to_string(qtKey - Qt::Key_F1 + 1);
  } else if (const auto it = kNames.find(qtKey); it != kNames.end()) {
    s.Key = it->second;
  } else {
    return {};
  }
  // Backtab is what Qt reports for Shift+Tab, so it is mapped to "Tab" above and forced to carry
  // Shift here.
  s.Shift = modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Backtab;
  s.Ctrl = modifiers.testFlag(Qt::ControlModifier);
  s.Alt = modifiers.testFlag(Qt::AltModifier);
  return FormatShortcutText(s);
}

// --- TColorButton -------------------------------------------------------------

TColorButton::TColorButton(bool allowNone, QWidget* parent) : QPushButton(parent) {
  // The menu is always built but is attached only when "none" is allowed; SetAllowNone swaps it in
  // or out.
  menu_ = new QMenu(this);
  menu_->addAction(U("色の選択(&C)..."), this, &TColorButton::Pick);
  menu_->addAction(U("なし(&N)"), this, [this] { Choose(kColorNone); });
  connect(this, &QPushButton::clicked, this, [this] {
    // With a menu attached, QPushButton pops the menu on click, so the dialog opens directly only
    // when there is no menu.
    if (menu() == nullptr) Pick();
  });
  SetAllowNone(allowNone);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumWidth(130);
  Show();
}

void TColorButton::SetAllowNone(bool allow) { setMenu(allow ? menu_ : nullptr); }

void TColorButton::SetValue(TColorValue value) {
  value_ = value;
  Show();
}

void TColorButton::Pick() {
  const QColor current = DisplayColor(value_);
  // A "none" value has no colour to start from, so the dialog opens on black; cancelling returns
  // an invalid colour and leaves the value untouched.
  const QColor chosen = QColorDialog::getColor(current.isValid() ? current : QColor(Qt::black), this);
  if (chosen.isValid()) Choose(SettingsColor(chosen));
}

// SetValue alone repaints without emitting, so programmatic loads do not report a change; only
// user choices pass through here and emit ValueChanged.
void TColorButton::Choose(TColorValue value) {
  SetValue(value);
  emit ValueChanged(value_);
}

void TColorButton::Show() {
  const QColor color = DisplayColor(value_);
  QPixmap swatch(28, 14);
  // A "none" value gives a transparent swatch crossed by a diagonal line, inside a frame drawn in
  // the window text colour.
  swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
  QPainter p(&swatch);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  if (!color.isValid()) p.drawLine(0, swatch.height() - 1, swatch.width() - 1, 0);
  setIcon(QIcon(swatch));
  setText(color.isValid() ? color.name().toUpper() : U("なし"));
}

// --- TShortcutEdit ------------------------------------------------------------

TShortcutEdit::TShortcutEdit(QWidget* parent) : QLineEdit(parent) {
  // Read-only keeps typed characters out of the text; the field's content changes only through
  // keyPressEvent.
  setReadOnly(true);
  setPlaceholderText(U("キーを押してください"));
}

std::string TShortcutEdit::Shortcut() const { return text().toStdString(); }

void TShortcutEdit::SetShortcut(const std::string& text) { setText(QString::fromStdString(text)); }

bool TShortcutEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Shift+Tab would otherwise move focus before keyPressEvent sees them, so they are
    // handled here and consumed.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void TShortcutEdit::keyPressEvent(QKeyEvent* event) {
  const std::string text = ShortcutTextOfKey(event->key(), event->modifiers());
  // Accepted even when ignored, so an unnamed key does not reach the parent widget.
  event->accept();
  if (text.empty()) return;  // a modifier alone, or a key a shortcut cannot name
  SetShortcut(text);
  emit ShortcutChanged(text);
}

// --- TSettingsDialog ----------------------------------------------------------

QLabel* NewMessageLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  // Message labels stay hidden until ShowErrors gives them text, and ClearErrors hides them again.
  label->setStyleSheet(QStringLiteral("color: #c00000;"));
  label->hide();
  return label;
}

void MarkInvalid(QWidget* field, bool invalid) {
  if (field == nullptr) return;
  field->setProperty("invalid", invalid);
  // The attribute selector only matches while the property is true; clearing the sheet removes the
  // red border entirely.
  field->setStyleSheet(invalid ? QStringLiteral("*[invalid=\"true\"] { border: 2px solid #d00000; }") : QString());
}

TSettingsDialog::TSettingsDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setAttribute(Qt::WA_WindowPropagation);  // the main window's (basic) font
  // The vertical order is: page list with page stack, general error label, then the button box;
  // AddBelowPages relies on the pages being at index 0.
  auto* outer = new QVBoxLayout(this);
  outer_ = outer;
  auto* body = new QHBoxLayout;
  pageList_ = new QListWidget(this);
  pageList_->setObjectName(QStringLiteral("Pages"));
  pageList_->setMaximumWidth(170);
  pages_ = new QStackedWidget(this);
  body->addWidget(pageList_);
  body->addWidget(pages_, 1);
  outer->addLayout(body, 1);
  generalError_ = NewMessageLabel(this);
  generalError_->setObjectName(QStringLiteral("GeneralError"));
  outer->addWidget(generalError_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OkButton"));
  buttons->addButton(U("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TSettingsDialog::reject);
  outer->addWidget(buttons);
  // The list row number is the stack index, so pages must be added to both in the same order, as
  // AddPage does.
  connect(pageList_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
}

QVBoxLayout* TSettingsDialog::AddPage(const QString& title) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setAlignment(Qt::AlignTop);
  scroll->setWidget(page);
  pages_->addWidget(scroll);
  pageList_->addItem(title);
  // The first page added becomes current so the dialog never opens on an empty selection.
  if (pageList_->count() == 1) pageList_->setCurrentRow(0);
  return layout;
}

QFormLayout* TSettingsDialog::AddGroup(QVBoxLayout* page, const QString& title) {
  auto* group = new QGroupBox(title);
  auto* form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  page->addWidget(group);
  return form;
}

int TSettingsDialog::PageCount() const { return pages_->count(); }

// Inserting at index 1 places the widget directly under the pages, so each later call lands above
// the widgets inserted before it.
void TSettingsDialog::AddBelowPages(QWidget* widget) { outer_->insertWidget(1, widget); }

QWidget* TSettingsDialog::Row(QFormLayout* form, const QString& label, QWidget* field, const std::string& id) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(field);
  QLabel* message = NewMessageLabel(box);
  column->addWidget(message);
  // An empty label makes the field span the whole form row.
  if (label.isEmpty()) form->addRow(box);
  else form->addRow(label, box);
  if (!id.empty()) {
    field->setObjectName(QString::fromStdString(id));
    RegisterField(id, field, message);
  }
  return box;
}

void TSettingsDialog::RegisterField(const std::string& id, QWidget* field, QLabel* message,
                                    std::function<void(const std::string&)> focus) {
  // The page index is the last page added, so a field must be registered after its own page and
  // before the next AddPage; with no page yet it is -1.
  slots_[id] = {field, message, pages_->count() - 1, std::move(focus)};
}

QCheckBox* TSettingsDialog::Check(QFormLayout* form, const QString& text, bool& value) {
  auto* box = new QCheckBox(text);
  // The initial value is set before connecting, so building the form does not emit Changed; the
  // same order is kept in the other binding helpers.
  box->setChecked(value);
  connect(box, &QCheckBox::toggled, this, [this, &value](bool on) {
    value = on;
    emit Changed();
  });
  form->addRow(box);
  return box;
}

QSpinBox* TSettingsDialog::Spin(QFormLayout* form, const QString& label, int& value, int low, int high,
                                const std::string& id) {
  auto* spin = new QSpinBox;
  spin->setRange(low, high);
  spin->setValue(value);
  connect(spin, &QSpinBox::valueChanged, this, [this, &value](int v) {
    value = v;
    emit Changed();
  });
  Row(form, label, spin, id);
  return spin;
}

QLineEdit* TSettingsDialog::Text(QFormLayout* form, const QString& label, std::string& cp932,
                                 const std::string& id) {
  auto* edit = new QLineEdit(FromCp932(cp932));
  // The variable holds the ToCp932 result of the edit text, so every keystroke rewrites it.
  connect(edit, &QLineEdit::textChanged, this, [this, &cp932](const QString& text) {
    cp932 = ToCp932(text, nullptr);
    emit Changed();
  });
  Row(form, label, edit, id);
  return edit;
}

QLineEdit* TSettingsDialog::Path(QFormLayout* form, const QString& label, std::string& path, bool folder,
                                 const std::string& id) {
  auto* edit = new QLineEdit(PathText(path));
  connect(edit, &QLineEdit::textChanged, this, [this, &path](const QString& text) {
    path = text.toStdString();
    emit Changed();
  });
  auto* browse = new QToolButton;
  browse->setText(U("参照..."));
  connect(browse, &QToolButton::clicked, this, [this, edit, folder] {
    const QString chosen = folder ? QFileDialog::getExistingDirectory(this, QString(), edit->text())
                                  : QFileDialog::getOpenFileName(this, QString(), edit->text());
    // Setting the text fires textChanged, which is what updates path; a cancelled dialog returns
    // an empty string and changes nothing.
    if (!chosen.isEmpty()) edit->setText(chosen);
  });
  // The row is built without an id, so this field is not registered for error display; only the
  // line edit receives the object name.
  Row(form, label, WithButton(edit, browse), {});
  if (!id.empty()) edit->setObjectName(QString::fromStdString(id));
  return edit;
}

QComboBox* TSettingsDialog::FontName(QFormLayout* form, const QString& label, std::string& cp932,
                                     const std::string& id, bool editorFonts) {
  auto* combo = new QComboBox;
  combo->setEditable(true);
  std::vector<TFontFace> faces;
  for (const QString& family : QFontDatabase::families()) {
    // Each family is recorded with its fixed-pitch flag and whether it lists Japanese among its
    // writing systems, as input to OrderEditorFonts.
    faces.push_back({ToCp932(family, nullptr), QFontDatabase::isFixedPitch(family),
                     QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)});
  }
  if (!editorFonts) {
    for (TFontFace& f : faces) f.FixedPitch = false;  // alphabetical, Japanese fonts first
  }
  for (const std::string& name : OrderEditorFonts(faces)) combo->addItem(FromCp932(name));
  // The combo is editable, so a stored name that no installed family matches is still shown as
  // typed text.
  combo->setCurrentText(FromCp932(cp932));
  connect(combo, &QComboBox::currentTextChanged, this, [this, &cp932](const QString& text) {
    cp932 = ToCp932(text, nullptr);
    emit Changed();
  });
  Row(form, label, combo, id);
  return combo;
}

TColorButton* TSettingsDialog::Color(QFormLayout* form, const QString& label, TColorValue& value, bool allowNone) {
  // Colour rows are added without a message label or id, so errors cannot be attached to them.
  auto* button = new TColorButton(allowNone);
  button->SetValue(value);
  connect(button, &TColorButton::ValueChanged, this, [this, &value](TColorValue v) {
    value = v;
    emit Changed();
  });
  form->addRow(label, button);
  return button;
}

QComboBox* TSettingsDialog::Choice(QFormLayout* form, const QString& label, int& value, const QStringList& items,
                                   const std::vector<int>& values, const std::string& id) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  const auto at = std::find(values.begin(), values.end(), value);
  // A stored value missing from values shows the first item but leaves value unchanged until the
  // user picks; e.g. values {10, 20, 30} with value 20 selects index 1.
  combo->setCurrentIndex(at == values.end() ? 0 : static_cast<int>(at - values.begin()));
  connect(combo, &QComboBox::currentIndexChanged, this, [this, &value, values](int index) {
    // Index -1 arrives when the combo is emptied; it is ignored instead of indexing values.
    if (index < 0 || index >= static_cast<int>(values.size())) return;
    value = values[static_cast<std::size_t>(index)];
    emit Changed();
  });
  Row(form, label, combo, id);
  return combo;
}

QString TSettingsDialog::ErrorText(const std::string& id) const {
  const auto it = messages_.find(id);
  // Keys are the error field ids given to ShowErrors; general errors are kept under an empty id.
  return it == messages_.end() ? QString() : it->second;
}

void TSettingsDialog::accept() {
  ClearErrors();
  // Errors from a previous attempt are cleared first, so a failed OK shows only the current
  // errors.
  if (AcceptModel()) {
    QDialog::accept();
    return;
  }
  ShowErrors(ModelErrors());
}

void TSettingsDialog::ClearErrors() {
  for (auto& [id, slot] : slots_) {
    MarkInvalid(slot.Field, false);
    slot.Message->clear();
    slot.Message->hide();
  }
  messages_.clear();
  generalError_->clear();
  generalError_->hide();
}

// Brings forward the tab pages that hold a field.
void TSettingsDialog::Reveal(QWidget* field) {
  // Each enclosing QTabWidget, up to the dialog, switches to the tab that contains the field, so
  // nested tabs all open onto it.
  for (QWidget* w = field->parentWidget(); w != nullptr && w != this; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    if (tabs == nullptr) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
    }
  }
}

TSettingsDialog::TSlot* TSettingsDialog::SlotFor(const std::string& id) {
  std::string key = id;
  // Drops one trailing ".segment" per pass until a registered id matches, e.g. "Tools.3.1" tries
  // "Tools.3.1", "Tools.3", then "Tools"; this is how item-level errors reach the table slot
  // registered under the section name.
  for (;;) {
    const auto it = slots_.find(key);
    if (it != slots_.end()) return &it->second;
    const std::size_t dot = key.rfind('.');
    if (dot == std::string::npos) return nullptr;
    key.resize(dot);
  }
}

void TSettingsDialog::ShowErrors(const TFieldErrors& errors) {
  bool first = true;
  for (const TFieldError& error : errors) {
    const QString message = U(error.Message);
    // An error with no field id, or one whose id has no registered prefix, goes to the general
    // label below the pages.
    TSlot* slot = error.Field.empty() ? nullptr : SlotFor(error.Field);
    QLabel* label = slot != nullptr ? slot->Message : generalError_;
    // Several errors for the same label are joined with newlines instead of replacing each other.
    label->setText(label->text().isEmpty() ? message : label->text() + "\n" + message);
    label->show();
    QString& all = messages_[error.Field];
    all = all.isEmpty() ? message : all + "\n" + message;
    if (slot == nullptr) continue;
    MarkInvalid(slot->Field, true);
    // Only the first error that has a slot switches page, opens its tabs and takes focus; later
    // ones are only marked.
    if (!first) continue;
    first = false;
    pageList_->setCurrentRow(slot->Page);
    Reveal(slot->Field);
    // The focus callback gets the full error id, not the matched prefix, so it can parse item and
    // field numbers.
    if (slot->Focus) slot->Focus(error.Field);
    else slot->Field->setFocus();
  }
}

// --- TItemListEditor ----------------------------------------------------------

TItemListEditor::TItemListEditor(const TItemListSpec& spec, std::vector<std::vector<std::string>>& items,
                                 QWidget* parent)
    : QWidget(parent), spec_(spec), items_(items) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // One column per field; the table only displays rows, and editing happens in the form below it.
  table_ = new QTableWidget(0, static_cast<int>(spec_.Fields.size()), this);
  table_->setObjectName(U(spec_.Section));
  QStringList headers;
  for (const TItemField& f : spec_.Fields) headers << U(f.Label);
  table_->setHorizontalHeaderLabels(headers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setMinimumHeight(140);
  layout->addWidget(table_, 1);
  message_ = NewMessageLabel(this);
  layout->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  // Each button runs one list operation on the currently selected row.
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"追加(&A)", [this] { AddItem(); }},
      {"削除(&D)", [this] { Remove(); }},
      {"上へ(&U)", [this] { Move(-1); }},
      {"下へ(&N)", [this] { Move(1); }}};
  for (const auto& [caption, run] : actions) {
    auto* button = new QPushButton(U(caption), this);
    connect(button, &QPushButton::clicked, this, run);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Editors are created in field order, so editors_[f] is always the editor for field f.
  for (int f = 0; f < static_cast<int>(spec_.Fields.size()); ++f) {
    QWidget* row = MakeEditor(f);
    // Flag fields carry their label on the checkbox itself, so they get no form label.
    if (spec_.Fields[static_cast<std::size_t>(f)].Kind == ifFlag) form->addRow(row);
    else form->addRow(U(spec_.Fields[static_cast<std::size_t>(f)].Label), row);
  }
  layout->addLayout(form);
  conflict_ = new QLabel(this);
  conflict_->setWordWrap(true);
  conflict_->setStyleSheet(QStringLiteral("color: #a05000;"));
  conflict_->hide();
  layout->addWidget(conflict_);

  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowItem(row); });
  Fill();
  // Selecting row -1 for an empty list shows blank, disabled editors.
  SelectItem(items_.empty() ? -1 : 0);
}

QWidget* TItemListEditor::MakeEditor(int field) {
  const TItemField& spec = spec_.Fields[static_cast<std::size_t>(field)];
  // Object names follow "Section.field", e.g. the third field of a section named "Keys" becomes
  // "Keys.2".
  const QString name = U(spec_.Section) + "." + QString::number(field);
  QWidget* editor = nullptr;
  QWidget* row = nullptr;  // the editor with its buttons
  switch (spec.Kind) {
    case ifFlag: {
      auto* box = new QCheckBox(U(spec.Label), this);
      connect(box, &QCheckBox::toggled, this, [this, field, spec](bool on) {
        // The stored string is the field spec's On or Off text, not a boolean.
        SetField(field, std::string(on ? spec.On : spec.Off));
      });
      editor = box;
      break;
    }
    case ifColor: {
      auto* button = new TColorButton(true, this);
      connect(button, &TColorButton::ValueChanged, this, [this, field](TColorValue value) {
        SetField(field, FormatSettingsColor(value));
      });
      editor = button;
      break;
    }
    case ifShortcut: {
      auto* edit = new TShortcutEdit(this);
      connect(edit, &TShortcutEdit::ShortcutChanged, this, [this, field](const std::string& text) {
        SetField(field, text);
      });
      auto* clear = new QToolButton;
      clear->setText(U("解除"));
      connect(clear, &QToolButton::clicked, this, [this, edit, field] {
        edit->clear();
        // The cleared field stores an empty string, which SetField stores without a conflict
        // check.
        SetField(field, {});
      });
      row = WithButton(edit, clear);
      editor = edit;
      break;
    }
    default: {
      auto* edit = new QLineEdit(this);
      connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        SetField(field, ToCp932(text, nullptr));
      });
      editor = edit;
      if (spec.Kind == ifFile) {
        auto* browse = new QToolButton;
        browse->setText(U("参照..."));
        connect(browse, &QToolButton::clicked, this, [this, edit] {
          const QString chosen = QFileDialog::getOpenFileName(this, QString(), edit->text());
          if (!chosen.isEmpty()) edit->setText(chosen);
        });
        row = WithButton(edit, browse);
      } else if (spec.Kind == ifArguments) {
        auto* keywords = new QComboBox;
        // Each entry shows the keyword with its description while storing the bare keyword as item
        // data, which is what gets inserted.
        for (const TToolKeyword& k : ToolKeywords()) keywords->addItem(U(k.Keyword) + "  " + U(k.Description), U(k.Keyword));
        keywords->setToolTip(U("置き換えキーワード"));
        keywords->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        keywords->setMinimumContentsLength(14);
        auto* insert = new QToolButton;
        insert->setText(U("挿入"));
        connect(insert, &QToolButton::clicked, this, [edit, keywords] {
          // Inserting changes the text and so runs the textChanged handler, writing the item field
          // like typing would.
          edit->insert(keywords->currentData().toString());
          edit->setFocus();
        });
        row = WithButton(edit, keywords);
        row->layout()->addWidget(insert);
      }
      break;
    }
  }
  editor->setObjectName(name);
  editors_.push_back(editor);
  // Callers place the composite row in the form, while editors_ keeps the bare editor used for
  // loading and focusing.
  return row != nullptr ? row : editor;
}

void TItemListEditor::Register(TSettingsDialog& dialog) {
  dialog.RegisterField(std::string(spec_.Section), table_, message_, [this](const std::string& id) {
    // An id such as "Keys.4.1" selects item 4 and focuses the editor for field 1; an id naming
    // only the section does neither.
    const auto [item, field] = ItemAndField(id);
    if (item >= 0) SelectItem(item);
    if (field >= 0 && field < static_cast<int>(editors_.size())) editors_[static_cast<std::size_t>(field)]->setFocus();
  });
}

QString TItemListEditor::Cell(int field, const std::string& value) const {
  const TItemField& spec = spec_.Fields[static_cast<std::size_t>(field)];
  // Any value other than the On text shows as an empty cell.
  if (spec.Kind == ifFlag) return value == spec.On ? U("○") : QString();
  if (spec.Kind == ifColor) {
    // Unparseable colour text is shown as "none".
    const QColor color = DisplayColor(ParseSettingsColor(value).value_or(kColorNone));
    return color.isValid() ? color.name().toUpper() : U("なし");
  }
  return FromCp932(value);
}

void TItemListEditor::Fill() {
  table_->setRowCount(static_cast<int>(items_.size()));
  for (int row = 0; row < static_cast<int>(items_.size()); ++row) FillRow(row);
}

void TItemListEditor::FillRow(int row) {
  // Relies on PaddedItem returning at least one value per field, since every field index is read
  // below.
  const std::vector<std::string> item = PaddedItem(spec_, items_[static_cast<std::size_t>(row)]);
  for (int f = 0; f < static_cast<int>(spec_.Fields.size()); ++f) {
    table_->setItem(row, f, new QTableWidgetItem(Cell(f, item[static_cast<std::size_t>(f)])));
  }
}

int TItemListEditor::CurrentItem() const { return table_->currentRow(); }

void TItemListEditor::SelectItem(int index) {
  // An out-of-range index still reaches ShowItem, which then blanks and disables the editors.
  if (index >= 0 && index < table_->rowCount()) table_->setCurrentCell(index, 0);
  ShowItem(index);
}

void TItemListEditor::ShowItem(int row) {
  const bool valid = row >= 0 && row < static_cast<int>(items_.size());
  const std::vector<std::string> item =
      valid ? PaddedItem(spec_, items_[static_cast<std::size_t>(row)]) : PaddedItem(spec_, {});
  // Loading values fires toggled and textChanged signals; showing_ makes SetField ignore them so
  // loading never rewrites the item.
  showing_ = true;
  for (int f = 0; f < static_cast<int>(editors_.size()); ++f) {
    QWidget* editor = editors_[static_cast<std::size_t>(f)];
    const std::string& value = item[static_cast<std::size_t>(f)];
    const TItemField& spec = spec_.Fields[static_cast<std::size_t>(f)];
    // TShortcutEdit is also a QLineEdit, so it must be tested before the plain QLineEdit branch.
    if (auto* box = qobject_cast<QCheckBox*>(editor)) box->setChecked(value == spec.On);
    else if (auto* keys = qobject_cast<TShortcutEdit*>(editor)) keys->SetShortcut(value);
    else if (auto* color = qobject_cast<TColorButton*>(editor)) color->SetValue(ParseSettingsColor(value).value_or(kColorNone));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(FromCp932(value));
    editor->setEnabled(valid);
  }
  showing_ = false;
  // A conflict note belongs to the item it was raised on, so switching items hides it.
  conflict_->hide();
}

void TItemListEditor::SetField(int field, const std::string& value) {
  const int row = CurrentItem();
  // Edits with no valid selected row are dropped as well.
  if (showing_ || row < 0 || row >= static_cast<int>(items_.size())) return;
  std::vector<std::string>& item = items_[static_cast<std::size_t>(row)];
  // A short item is padded before indexing, so rows loaded with fewer values than fields can still
  // be written.
  item = PaddedItem(spec_, std::move(item));
  if (spec_.Fields[static_cast<std::size_t>(field)].Kind == ifShortcut) {
    // Asked before the item takes the key, so that it does not name itself.
    const bool same = item[static_cast<std::size_t>(field)] == value;
    // No lookup is done for an empty key or for the key the item already holds, so the note never
    // names this item.
    const QString owner = ConflictOf && !value.empty() && !same ? ConflictOf(value) : QString();
    conflict_->setText(owner.isEmpty() ? QString()
                                       : QString::fromStdString(value) + U(" は ") + owner + U(" に割り当てられています。"));
    conflict_->setVisible(!owner.isEmpty());
  }
  // The value is stored even when it conflicts; the note only warns.
  item[static_cast<std::size_t>(field)] = value;
  FillRow(row);
  emit Changed();
}

void TItemListEditor::AddItem() {
  items_.push_back(PaddedItem(spec_, {}));
  Fill();
  // The new blank row becomes current and its first editor gets focus, ready for typing.
  SelectItem(static_cast<int>(items_.size()) - 1);
  if (!editors_.empty()) editors_.front()->setFocus();
  emit Changed();
}

void TItemListEditor::Remove() {
  const int row = CurrentItem();
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  items_.erase(items_.begin() + row);
  Fill();
  // The selection stays at the same index, or moves to the new last row, e.g. removing row 2 of
  // three selects row 1; removing the last item selects -1.
  SelectItem(std::min(row, static_cast<int>(items_.size()) - 1));
  emit Changed();
}

void TItemListEditor::Move(int step) {
  const int row = CurrentItem();
  const int to = row + step;
  // Moving the first row up or the last row down does nothing.
  if (row < 0 || to < 0 || to >= static_cast<int>(items_.size())) return;
  std::swap(items_[static_cast<std::size_t>(row)], items_[static_cast<std::size_t>(to)]);
  Fill();
  // The selection follows the moved item to its new position.
  SelectItem(to);
  emit Changed();
}

}  // namespace qv
