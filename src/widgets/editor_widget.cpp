#include "widgets/editor_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QStyleHints>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>

#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "textio/cp932.h"
#include "widgets/paint_plan.h"
#include "widgets/editor_font.h"
#include "widgets/key_map.h"
#include "widgets/paint_plan.h"

namespace qv {

namespace {

// The raw code-page-932 bytes of a copy, so that a paste inside the program
// gets back exactly the bytes copied.
const QString kCp932Format = QStringLiteral("application/x-qveditor-cp932");
const QString kBoxFormat = QString::fromLatin1(kBoxClipboardFormat);

// An arrow pointing up and to the right, for the left margin.
QCursor RightArrowCursor() {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF arrow[] = {{15, 0}, {15, 11}, {12, 8}, {8, 14}, {6, 13}, {10, 6}, {5, 6}};
  p.setPen(Qt::white);
  p.setBrush(Qt::black);
  p.drawPolygon(arrow, 7);
  p.end();
  return QCursor(pix, 15, 0);
}

bool IsCtrlY(const QKeyEvent* e) {
  return e->key() == Qt::Key_Y && e->modifiers() == Qt::ControlModifier;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace

TEditorWidget::TEditorWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setMouseTracking(true);
  SetBorderStyle(borderStyle_);
  SetScrollBars(scrollBars_);
  font_ = DefaultEditorFont();
  UpdateGeometry();
  auto editor = std::make_unique<TQvEditor>(this);
  ConnectDesktop(*editor);
  editor_ = std::move(editor);
  editor_->ImageBarShown = settings_.Imagebar.Visible;
}

// The application's control asks the desktop for double-click metrics,
// deferred work, the hand cursor over links and the opening of links.
void TEditorWidget::ConnectDesktop(TQvEditor& editor) {
  editor.DoubleClickTime = QApplication::doubleClickInterval();
  const int distance = QApplication::styleHints()->mouseDoubleClickDistance();
  editor.DoubleClickWidth = editor.DoubleClickHeight = distance;
  editor.OnDeferred = [this] {
    QTimer::singleShot(0, this, [this] { QvEditor().ProcessDeferred(); });
  };
  editor.OnLinkHover = [this](bool overLink) {
    if (overLink) viewport()->setCursor(Qt::PointingHandCursor);
    else if (viewport()->cursor().shape() == Qt::PointingHandCursor) viewport()->setCursor(Qt::IBeamCursor);
  };
  editor.OnOpenLink = [](const std::string& link) { QDesktopServices::openUrl(LinkUrl(link)); };
}

QUrl LinkUrl(const std::string& link) {
  QString text = FromCp932(link).trimmed();
  // "www.example.org" has no scheme: it is a web address, not a file.
  if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) text.prepend(QStringLiteral("http://"));
  return QUrl(text, QUrl::TolerantMode);
}

TEditorWidget::~TEditorWidget() {
  editor_->SetWindow(nullptr);
  editor_.reset();
}

void TEditorWidget::ApplySettings() {
  UpdateGeometry();
  // Mark changes are reported to the control only while the bar shows them.
  editor_->ImageBarShown = settings_.Imagebar.Visible;
  // Wrapping at the window width follows the new size.
  editor_->ClientResized();
  editor_->RefreshAll();
}

void TEditorWidget::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  setFrameStyle(style == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void TEditorWidget::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  // A shown bar is always shown, so the text area does not change size as
  // the text grows.
  const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  setHorizontalScrollBarPolicy(policy(style == ssHorizontal || style == ssBoth));
  setVerticalScrollBarPolicy(policy(style == ssVertical || style == ssBoth));
}

bool TEditorWidget::WrapMarkVisible() const { return settings_.Marks.WrapMark.Visible; }

void TEditorWidget::SetEditorFont(const QFont& font) {
  font_ = font;
  ApplySettings();
}

int TEditorWidget::ClientWidth() const { return viewport()->width(); }
int TEditorWidget::ClientHeight() const { return viewport()->height(); }

int TEditorWidget::LargestNumber() const {
  const TEditor& ed = *editor_;
  const int count = ed.ListCount();
  const bool eof = count > 0 && ed.ListRowAttribute(count - 1) == raEof;
  const int byRows = LeftbarLargestNumber(count - 1, eof, settings_.Leftbar.ZeroBase);
  // Wrapped lines are fewer than rows; counting them walks every row, so it
  // is done only when the row count alone would widen the bar.
  if (settings_.Leftbar.ShowNumberMode != nmLine || !ed.WordWrap() ||
      DecimalDigits(byRows) <= settings_.Leftbar.Column) {
    return byRows;
  }
  const int lastLine = const_cast<TEditor&>(ed).Lines().Count() - 1;
  return LeftbarLargestNumber(lastLine, eof, settings_.Leftbar.ZeroBase);
}

void TEditorWidget::UpdateGeometry() {
  const QFontMetrics fm(font_);
  ascent_ = fm.ascent();
  settings_.FontStyle = (font_.bold() ? fsBold : 0) | (font_.italic() ? fsItalic : 0);
  const int largest = editor_ && settings_.Leftbar.Visible ? LargestNumber() : 1;
  geometry_ = ComputeGeometry(settings_, FontCellOf(font_), ClientWidth(), ClientHeight(), largest);
  grid_.SetFont(font_, geometry_.ColWidth, ascent_);
}

// --- Window interface -------------------------------------------------------

void TEditorWidget::PlaceCaret(const TCaretShape& caret) {
  RepaintCaretMarks();
  viewport()->update(CaretRect());
  caret_ = caret;
  caretOn_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (caret_.Visible && flash > 0) blink_.start(flash / 2, this);
  else blink_.stop();
  viewport()->update(CaretRect());
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TEditorWidget::SetClipboard(const std::string& text, bool box) {
  auto* mime = new QMimeData;
  mime->setText(FromCp932(text));
  mime->setData(kCp932Format, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  if (box) mime->setData(kBoxFormat, QByteArray());
  QApplication::clipboard()->setMimeData(mime);
}

TClipboardText TEditorWidget::GetClipboard() {
  TClipboardText clip;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return clip;
  clip.Box = mime->hasFormat(kBoxFormat);
  if (mime->hasFormat(kCp932Format)) {
    const QByteArray raw = mime->data(kCp932Format);
    clip.HasText = true;
    clip.Text.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
  } else if (mime->hasText()) {
    clip.HasText = true;
    clip.Text = ToCp932(mime->text(), &clip.Unconvertible);
  }
  return clip;
}

void TEditorWidget::ReportUnconvertible(int count) {
  if (count <= 0) return;
  if (OnUnconvertible) {
    OnUnconvertible(count);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("QvEditor2"),
                              QStringLiteral("Shift_JIS で表せない文字が %1 文字ありました。"
                                             "それらは「?」に置き換えられています。")
                                  .arg(count),
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TEditorWidget::StartTimer(int id, int milliseconds) {
  timers_[id].start(std::max(1, milliseconds), this);
}

void TEditorWidget::StopTimer(int id) {
  const auto it = timers_.find(id);
  if (it != timers_.end()) it->second.stop();
}

void TEditorWidget::LexAheadSlice() {
  // About 10 ms of lexing per turn of the event loop keeps typing and
  // scrolling responsive while a far part of a big file gets its colours.
  TEditorScreenStrings& store = editor_->List();
  const int frontier = store.LexAhead(TPaintPlanner::kSyncLexRows);
  const int bottom = editor_->TopRow() + editor_->RowCount() + 1;
  if (frontier >= std::min(bottom, store.RowCount())) {
    lexAhead_.stop();
    viewport()->update();
  }
}

void TEditorWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() == lexAhead_.timerId()) {
    LexAheadSlice();
    return;
  }
  if (event->timerId() == blink_.timerId()) {
    caretOn_ = !caretOn_;
    viewport()->update(CaretRect());
    return;
  }
  for (auto& [id, timer] : timers_) {
    if (timer.timerId() == event->timerId() && OnTimer) OnTimer(id);
  }
}

void TEditorWidget::SetCursor(TCursorRole role) {
  switch (role) {
    case TCursorRole::Default: viewport()->setCursor(Qt::IBeamCursor); break;
    case TCursorRole::DragSel: viewport()->setCursor(Qt::DragMoveCursor); break;
    case TCursorRole::DragSelCopy: viewport()->setCursor(Qt::DragCopyCursor); break;
    case TCursorRole::InSel:
    case TCursorRole::TopMargin: viewport()->setCursor(Qt::ArrowCursor); break;
    case TCursorRole::LeftMargin: viewport()->setCursor(RightArrowCursor()); break;
    default: viewport()->setCursor(Qt::WaitCursor); break;  // busy reading or writing
  }
}

void TEditorWidget::SetScrollBar(bool vertical, int max, int page, int pos) {
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  settingScroll_ = true;
  bar->setRange(0, std::max(0, max - page + 1));
  bar->setPageStep(std::max(1, page));
  bar->setValue(pos);
  settingScroll_ = false;
}

TDragResult TEditorWidget::StartTextDrag(const std::string& text) {
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setText(FromCp932(text));
  mime->setData(kCp932Format, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  drag->setMimeData(mime);
  dragging_ = true;
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  dragging_ = false;
  if (action == Qt::MoveAction) return TDragResult::Moved;
  return action == Qt::CopyAction ? TDragResult::Copied : TDragResult::None;
}

// --- Geometry ---------------------------------------------------------------

void TEditorWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateGeometry();
  editor_->RefreshAll();
}

void TEditorWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  editor_->UpdateCaret();
}

void TEditorWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  editor_->UpdateCaret();
}

// --- Keyboard and input method ---------------------------------------------

bool TEditorWidget::HandleShortcut(QKeyEvent* e) {
  TEditor& ed = *editor_;
  if (e->matches(QKeySequence::Copy)) ed.CopyToClipboard();
  else if (e->matches(QKeySequence::Cut)) ed.CutToClipboard();
  else if (e->matches(QKeySequence::Paste)) ed.PasteFromClipboard();
  else if (e->matches(QKeySequence::Undo)) ed.Undo();
  else if (e->matches(QKeySequence::Redo) || IsCtrlY(e)) ed.Redo();
  else if (e->matches(QKeySequence::SelectAll)) ed.SelectAll();
  else if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) ed.SetOverWrite(!ed.OverWrite());
  else return false;
  return true;
}

void TEditorWidget::OfferKey(std::uint32_t msg, std::uint16_t code, TShiftState shift) {
  if (keyMacro_ == nullptr) return;
  auto state = [&](TShiftState bit) { return static_cast<std::uint8_t>((shift & bit) ? kKeyDown : 0); };
  keyMacro_->Offer(msg, code, 1, state(ssShift), state(ssCtrl), state(ssAlt));
}

// One offer per character: a double-byte character as lead byte << 8 |
// trail byte.
void TEditorWidget::OfferChars(std::uint32_t msg, std::string_view bytes, TShiftState shift) {
  if (keyMacro_ == nullptr) return;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::uint16_t code = lead;
    if (IsLeadByte(lead) && i + 1 < bytes.size()) code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[++i]));
    OfferKey(msg, code, shift);
  }
}

void TEditorWidget::TypeText(const QString& text, TShiftState shift) {
  int lost = 0;
  const std::string bytes = ToCp932(text, &lost);
  OfferChars(kCnChar, bytes, shift);
  editor_->KeyPress(bytes, shift);
  ReportUnconvertible(lost);
}

void TEditorWidget::keyPressEvent(QKeyEvent* e) {
  e->accept();
  if (HandleShortcut(e)) return;
  const TShiftState shift = ShiftStateOf(e->modifiers());
  const int vk = VirtualKeyOf(e->key());
  if (vk != 0) OfferKey(kCnKeyDown, static_cast<std::uint16_t>(vk), shift);
  if (vk != 0 && editor_->KeyDown(vk, shift, e->isAutoRepeat())) return;
  QString text = e->text();
  if (e->key() == Qt::Key_Backtab) text = QStringLiteral("\t");
  if (text.isEmpty()) return;
  const bool control = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Tab ||
                       e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Return ||
                       e->key() == Qt::Key_Enter;
  // Ctrl with a letter is a command, not a character (AltGr is Ctrl+Alt).
  if (!control && (shift & ssCtrl) && !(shift & ssAlt)) return;
  if (!control && text.front().unicode() < 0x20) return;
  TypeText(text, shift);
}

void TEditorWidget::keyReleaseEvent(QKeyEvent* e) {
  const int vk = VirtualKeyOf(e->key());
  if (vk != 0) editor_->KeyUp(vk, ShiftStateOf(e->modifiers()));
}

void TEditorWidget::inputMethodEvent(QInputMethodEvent* e) {
  // Reconversion: the input method read the selection through the queries
  // below and commits its new text over a part of the caret's row given
  // relative to the caret (in UTF-16 units); that part is selected first so
  // the commit replaces it.
  if (e->replacementLength() > 0 && !editor_->ReadOnly()) {
    const int row = editor_->Row();
    const QString text = FromCp932(editor_->ListString(row));
    const std::string rowBytes = editor_->ListString(row);
    const int caretByte = std::min<int>(editor_->CaretByte(), static_cast<int>(rowBytes.size()));
    const int caret = static_cast<int>(FromCp932(std::string_view(rowBytes).substr(0, caretByte)).size());
    const int from = std::clamp(caret + e->replacementStart(), 0, static_cast<int>(text.size()));
    const int to = std::clamp(from + e->replacementLength(), from, static_cast<int>(text.size()));
    const int startByte = static_cast<int>(ToCp932(text.left(from), nullptr).size());
    const int lengthByte = static_cast<int>(ToCp932(text.mid(from, to - from), nullptr).size());
    editor_->SetSelStart(editor_->OffsetOf(row, 0) + startByte);
    editor_->SetSelLength(lengthByte);
  }
  if (!e->commitString().isEmpty()) {
    int lost = 0;
    const std::string bytes = ToCp932(e->commitString(), &lost);
    // As on the desktop the macro format comes from, each input-method
    // character is followed by the character message it causes; the macro
    // records the first and skips the second.
    if (keyMacro_ != nullptr) {
      const TShiftState shift = ShiftStateOf(QGuiApplication::keyboardModifiers());
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = IsLeadByte(lead) && i + 1 < bytes.size() ? 2 : 1;
        OfferChars(kWmImeChar, std::string_view(bytes).substr(i, n), shift);
        OfferChars(kCnChar, std::string_view(bytes).substr(i, n), shift);
        i += n - 1;
      }
    }
    editor_->ImeResult(bytes);
    ReportUnconvertible(lost);
  }
  preedit_ = e->preeditString();
  preeditCursor_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& a : e->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = a.start;
  }
  viewport()->update();
  e->accept();
}

QVariant TEditorWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  const QPoint offset = viewport()->pos();
  switch (query) {
    case Qt::ImEnabled: return !editor_->ReadOnly();
    case Qt::ImCursorRectangle: return CaretRect().translated(offset);
    case Qt::ImFont: return font_;
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText: return FromCp932(editor_->ListString(editor_->Row()));
    case Qt::ImCurrentSelection:
      // A selection inside the caret's row is what an input method reconverts.
      if (editor_->Selected() && editor_->SelSr() == editor_->SelEr()) return FromCp932(editor_->SelText());
      return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
      const std::string row = editor_->ListString(editor_->Row());
      int byte = std::min<int>(editor_->CaretByte(), static_cast<int>(row.size()));
      if (query == Qt::ImAnchorPosition && editor_->Selected() && editor_->SelSr() == editor_->SelEr()) {
        // The end of the selection the caret is not at.
        const int rowStart = editor_->OffsetOf(editor_->Row(), 0);
        const int start = editor_->SelStart() - rowStart;
        const int end = start + editor_->SelLength();
        byte = std::clamp(byte == start ? end : start, 0, static_cast<int>(row.size()));
      }
      return static_cast<int>(FromCp932(std::string_view(row).substr(0, byte)).size());
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// --- Mouse, wheel, drag and drop -------------------------------------------

void TEditorWidget::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  editor_->MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), pos.x(),
                     pos.y());
}

void TEditorWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble;
  editor_->MouseDown(ButtonOf(e->button()), shift, pos.x(), pos.y());
  if (e->button() == Qt::LeftButton) editor_->DblClick(shift);
}

void TEditorWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  editor_->MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

void TEditorWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  editor_->MouseUp(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), pos.x(),
                   pos.y());
}

void TEditorWidget::wheelEvent(QWheelEvent* e) {
  // A notch is 120 units and scrolls WheelScrollRows rows (a page with
  // WheelScrollsPage). Finer wheels and touchpads send parts of a notch:
  // they add up, and every part worth a row scrolls that row, so that slow
  // movements scroll too and fast ones scroll as far as whole notches would.
  const int rowsPerNotch = WheelScrollsPage ? std::max(1, editor_->RowCount()) : std::max(1, WheelScrollRows);
  const QPoint delta = e->angleDelta();
  const int rows = TakeWheelSteps(wheelRest_.ry(), delta.y(), rowsPerNotch);
  const int cols = TakeWheelSteps(wheelRest_.rx(), delta.x(), kWheelColumnsPerNotch);
  // Scrolling as the scroll bar does: the caret stays where it is (hidden
  // when out of view), or moves with the text under lock-scroll.
  if (rows != 0) editor_->ScrollBarMoved(true, std::max(0, editor_->TopRow() - rows));
  if (cols != 0) editor_->ScrollBarMoved(false, std::max(0, editor_->TopCol() - cols));
  e->accept();
}

// rest holds the wheel units not yet scrolled, multiplied by the steps of a
// notch, so that no fraction of a step is lost; a turn the other way drops
// what was left of the old direction.
int TEditorWidget::TakeWheelSteps(int& rest, int units, int stepsPerNotch) {
  if (units == 0) return 0;
  if ((rest > 0 && units < 0) || (rest < 0 && units > 0)) rest = 0;
  rest += units * stepsPerNotch;
  const int steps = rest / kWheelNotch;  // toward zero
  rest -= steps * kWheelNotch;
  return steps;
}

void TEditorWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasText() || e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TEditorWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasText() || e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TEditorWidget::dropEvent(QDropEvent* e) {
  const QMimeData* mime = e->mimeData();
  const QPoint pos = e->position().toPoint();
  const TShiftState keys = ShiftStateOf(e->modifiers());
  if (mime->hasUrls()) {
    std::vector<std::string> files;
    for (const QUrl& url : mime->urls()) {
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    }
    if (!files.empty()) {
      editor_->DropFiles(files, keys, pos.x(), pos.y());
      e->acceptProposedAction();
      return;
    }
  }
  if (!mime->hasText()) return;
  const bool own = dragging_ && e->source() == this;
  const bool copy = (keys & ssCtrl) != 0;
  int lost = 0;
  std::string text;
  if (mime->hasFormat(kCp932Format)) {
    const QByteArray raw = mime->data(kCp932Format);
    text.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
  } else {
    text = ToCp932(mime->text(), &lost);
  }
  editor_->DropText(text, pos.x(), pos.y(), own, copy);
  ReportUnconvertible(lost);
  e->setDropAction(copy || !own ? Qt::CopyAction : Qt::MoveAction);
  e->accept();
}

}  // namespace qv
