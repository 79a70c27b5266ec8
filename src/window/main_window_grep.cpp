// TFormQE2Main: grep into the grep pane. The walk and the matching run on a
// worker thread; hits are queued and moved into the pane in batches on a
// timer, so the window never waits for the disk and Ctrl+G stops a grep at
// once. A hit opens its file at its line (Enter or a double click in the
// pane, after a short deferral) and searches the grep's text there.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTabWidget>

#include "app/settings_storage.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"
#include "editor/propset_editor.h"
#include "editor/qv_editor.h"
#include "search/text_search.h"
#include "textio/unicode.h"
#include "widgets/grid_painter.h"
#include "widgets/key_map.h"
#include "window/document_editor.h"
#include "window/main_window.h"
#include "window/settings_color.h"

namespace qv {
namespace {

// The display column of byte `byte` of a row, tabs expanded.
int DisplayColumn(std::string_view row, std::size_t byte, int tab) {
  int col = 0;
  for (std::size_t i = 0; i < byte && i < row.size(); ++i) {
    // Each tab jumps to the next multiple of `tab` and any other byte adds one column. For
    // example, with tab 4 and row "a\tb", byte 2 lands at column 4 (1 → (1/4+1)*4). A `byte` past
    // the row's end stops at the row's end.
    col = row[i] == '\t' ? (col / tab + 1) * tab : col + 1;
  }
  return col;
}

}  // namespace

// grepRun_ exists from StartGrep until DrainGrep sees the run finish or StopGrepAndWait ends it,
// so this is the "grep is running" flag the command states read.
bool TFormQE2Main::GrepRunning() const { return grepRun_ != nullptr; }

void TFormQE2Main::CommandGrep() {
  if (grepRun_) {  // Ctrl+G again stops the grep
    grepRun_->Stop();
    return;
  }
  // The dialog is seeded with the selection, or else the word at the caret when the find settings
  // ask for it; otherwise the text stays empty.
  std::string text;
  if (TDocumentEditor* editor = ActiveEditor()) {
    TEditor& e = editor->Editor();
    if (e.Selected()) text = e.SelText();
    else if (settings_.FindInfo.WordFromCaret) text = e.WordString();
  }
  TGrepDialogInfo stored;
  ReadGrepDialog(MainIni(), stored);
  // The dialog starts from the stored grep history merged with that text. An empty result means
  // the user cancelled, and nothing is saved or started.
  const std::optional<TGrepDialogState> chosen = prompts_->AskGrep(this, GrepStateFrom(stored, text));
  if (!chosen) return;
  // The section is read again inside the write so that keys this dialog does not touch are kept,
  // and only the chosen state is merged in.
  WriteDialogSection([&](TIniFile& ini) {
    TGrepDialogInfo info;
    ReadGrepDialog(ini, info);
    StoreGrepState(info, *chosen);
    WriteGrepDialog(ini, info);
  });
  StartGrep(*chosen);
}

void TFormQE2Main::StartGrep(const TGrepDialogState& state) {
  TGrepRequest request;
  request.searchText = state.Text;
  request.folder = state.Folder;
  request.masks = state.Mask;
  request.matchCase = state.MatchCase;
  request.subDirectories = state.SubDirectory;
  request.autoCode = settings_.General.AutoConvCode;
  request.fileNameOnly = settings_.GrepPanel.FileNameOnly;
  // The text and case flag are kept apart from the request because GrepJump searches for them in
  // the opened file long after the run is gone.
  grepText_ = state.Text;
  grepMatchCase_ = state.MatchCase;
  // The pane and its records start empty; the grep page is shown.
  settings_.General.ShowBottomPanel = true;
  ApplyWindowSettings();
  bottomPane_->setCurrentWidget(grep_);
  // grepHits_[i] belongs to line i of the pane, so the two are always cleared and filled together;
  // GrepJump and PaintGrepMatch index one by the other.
  grepHits_.clear();
  grep_->Editor().Lines().Clear();
  grep_->Editor().ClearUndo();
  grep_->setFocus();
  grepRun_ = std::make_unique<TGrepRun>(request);
  // OnHit runs on the worker thread, so it touches no widget. It only queues the row and its hit
  // under grepMutex_ for DrainGrep to take.
  grepRun_->OnHit = [this](const std::string& row, const TGrepHit& hit) {
    std::lock_guard<std::mutex> lock(grepMutex_);
    grepQueue_.emplace_back(row, hit);
  };
  // The flag is reset before the thread exists, so a true left over from an earlier run cannot
  // make the first drain join at once.
  grepDone_ = false;
  // The outcome and the done flag are set together under the mutex after Execute returns. When
  // DrainGrep reads done as true, every hit is already queued and the outcome is complete.
  grepThread_ = std::thread([this] {
    TGrepOutcome outcome = grepRun_->Execute();
    std::lock_guard<std::mutex> lock(grepMutex_);
    grepOutcome_ = std::move(outcome);
    grepDone_ = true;
  });
  // From here, batches move into the pane every 50 ms until the run is seen to be done.
  grepTimer_.start(50);
  RefreshCommandStates();
}

void TFormQE2Main::DrainGrep() {
  std::vector<std::pair<std::string, TGrepHit>> batch;
  bool done;
  {
    std::lock_guard<std::mutex> lock(grepMutex_);
    // Swapping takes the whole queue and leaves it empty while the lock is held only briefly.
    // Reading done in the same lock means a true value comes with the last hits already in this
    // batch.
    batch.swap(grepQueue_);
    done = grepDone_;
  }
  if (!batch.empty()) {
    TEditor& pane = grep_->Editor();
    TEditorStrings& lines = pane.Lines();
    // Adding the whole batch inside one update keeps the pane from redrawing per row.
    lines.BeginUpdate();
    for (auto& [row, hit] : batch) {
      lines.Add(row);
      grepHits_.push_back(std::move(hit));
    }
    lines.EndUpdate();
    pane.ClearUndo();  // the pane keeps no undo history of hits
  }
  // StopGrepAndWait may already have ended the run, and then only the batch above is shown.
  if (!grepRun_) return;
  const TGrepProgress progress = grepRun_->Progress();
  bottomPane_->setTabText(bottomPane_->indexOf(grep_),
                          QStringLiteral("GREP結果 (%1 ファイル, %2 件)").arg(progress.files).arg(progress.hits));
  if (!done) return;
  // The order matters: stop the timer so no later drain runs, join the thread (its work is
  // finished, so this does not wait long), then drop the run so GrepRunning turns false.
  grepTimer_.stop();
  grepThread_.join();
  grepRun_.reset();
  bottomPane_->setTabText(bottomPane_->indexOf(grep_), QStringLiteral("GREP結果"));
  RefreshCommandStates();
  // After the join no other thread writes grepOutcome_, so it can be read without the lock.
  const TGrepOutcome outcome = grepOutcome_;
  // A failed run shows only its error; there is no count dialog for it.
  if (outcome.status == TGrepStatus::gsFailed) {
    ShowError(outcome.message);
    return;
  }
  std::string message = GrepCountMessage(outcome.hits);
  if (!outcome.unreadable.empty()) {
    message += "\n\n読めなかったファイル: " + std::to_string(outcome.unreadable.size());
    // At most ten names are listed. With 12 unreadable files, the message gives the count 12, then
    // ten names, then "...".
    for (std::size_t i = 0; i < outcome.unreadable.size() && i < 10; ++i) message += "\n" + outcome.unreadable[i];
    if (outcome.unreadable.size() > 10) message += "\n...";
  }
  Report("grep " + std::to_string(outcome.hits));
  Ask(QStringLiteral("GREP結果"), message, TIcon::Information, TButtons::Ok);
}

// This blocks until the worker thread ends, and Stop comes first so the walk cuts short. Unlike
// the normal end, hits still queued are not moved and the tab text is left as it was.
void TFormQE2Main::StopGrepAndWait() {
  if (!grepRun_) return;
  grepRun_->Stop();
  if (grepThread_.joinable()) grepThread_.join();
  grepTimer_.stop();
  grepRun_.reset();
}

void TFormQE2Main::GrepJump() {
  TEditor& pane = grep_->Editor();
  const int row = pane.Row();
  // The caret's row in the pane is the index into grepHits_.
  if (row < 0 || row >= static_cast<int>(grepHits_.size())) return;
  const TGrepHit hit = grepHits_[static_cast<std::size_t>(row)];
  // Rows without a file or a positive line number give nothing to jump to.
  if (hit.path.empty() || hit.line <= 0) return;
  if (!OpenDocument(hit.path)) return;
  TDocumentEditor* editor = ActiveEditor();
  if (editor == nullptr) return;
  editor->setFocus();
  TQvEditor& qv = editor->QvEditor();
  const int target = qv.LinesToRow(std::min(hit.line, std::max(1, qv.Lines().Count())) - 1);
  // The view scrolls only when CentreTopRowFor returns a top row; an empty result leaves it where
  // it is.
  if (const std::optional<int> top = CentreTopRowFor(target, qv.TopRow(), qv.RowCount())) qv.SetTopRow(*top);
  qv.CleanSelection();
  qv.SetRowCol(target, 0);
  qv.FindString = grepText_;
  // The grep text is searched as a regular expression, with match case as the grep had it.
  // TopOfFile false makes the search start from the caret set just above.
  qv.FindOptions = qvfoRegexp | (grepMatchCase_ ? qvfoMatchCase : 0u);
  qv.TopOfFile = false;
  qv.ExMarks().SetFindVisible(true);
  SearchAndReport(true, false);
}

bool TFormQE2Main::GrepPaneEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      // The jump is deferred 150 ms so it runs after this key event has finished, not from inside
      // the pane's own handler.
      grepJumpTimer_.start(150);
      return true;  // the key itself is swallowed
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // The double click is not swallowed, so the pane still handles it (for example, placing its
    // caret) before the deferred jump reads the row.
    grepJumpTimer_.start(150);
  }
  return false;
}

void TFormQE2Main::PaintGrepMatch(QPainter& p, const TEditorWidget::TDrawLine& line) {
  // Selected rows keep the selection colours. Rows with no hit record, which can happen before a
  // batch lands, are skipped.
  if (line.Selected || line.Index < 0 || line.Index >= static_cast<int>(grepHits_.size())) return;
  const TGrepHit& hit = grepHits_[static_cast<std::size_t>(line.Index)];
  const std::string row = grep_->Editor().ListString(line.Index);
  const int tab = grep_->Editor().Caret().TabSpaceCount();
  // hit.column is a 1-based byte offset into the row; it becomes a display column with tabs
  // expanded.
  const int col = DisplayColumn(row, hit.column - 1, tab);
  const QString text = FromCp932(hit.matchText);
  const QFont font = grep_->EditorFont();
  const QFontMetrics metrics(font);
  const int width = grep_->ColWidth();
  // The cell assumes a fixed-pitch grid of one column per byte. For example, column 4, width 8 and
  // a 3-byte match give x + 32 and 24 pixels wide.
  QRect cell(line.X + col * width, line.Y, static_cast<int>(hit.matchText.size()) * width, grep_->RowHeight());
  // Clipping to the line's rectangle keeps the highlight inside its own row and the visible area.
  cell = cell.intersected(line.Rect);
  if (cell.isEmpty()) return;
  p.save();
  p.setClipRect(cell);
  const TGrepPanelInfo& look = settings_.GrepPanel;
  // With no match background set, the pane's own background is used, so only the text colour marks
  // the match.
  if (look.MatchBkColor != kColorNone) p.fillRect(cell, ColorOf(look.MatchBkColor, Qt::white));
  else p.fillRect(cell, ToQColor(grep_->PaintSettings().Color));
  p.setFont(font);
  p.setPen(ColorOf(look.MatchColor, Qt::blue));
  // The text is drawn on the row's baseline, its top plus the font's ascent.
  p.drawText(line.X + col * width, line.Y + metrics.ascent(), text);
  p.restore();
}

}  // namespace qv
