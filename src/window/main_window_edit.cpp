// TFormQE2Main: the Edit menu's transforms on the focused editor (letter
// case, character width, kana, tabs and blanks on the selection; trims and
// comments on the selected lines; indentation), insertion of the date, the
// time and the file name, quoted copy and paste, copying the file name, and
// the Search menu's bookmarks and bracket jump.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QStatusBar>
#include <ctime>

#include "app/text_transforms.h"
#include "editor/qv_editor.h"
#include "textio/ja_convert.h"
#include "textio/unicode.h"
#include "window/document_editor.h"
#include "window/main_window.h"

namespace qv {
namespace {

// Replaces the selection by `convert` of it and selects the new text.
void ConvertSelection(TEditor& e, const std::function<std::string(std::string_view)>& convert) {
  if (!e.Selected() || e.ReadOnly()) return;
  const int start = e.SelStart();
  const std::string text = convert(e.SelText());
  e.InsertText(text);
  e.SetSelStart(start);
  e.SetSelLength(static_cast<int>(text.size()));
}

// The selected lines (a selection ending at column 0 of a row leaves that
// row out) replaced by `change` of them, as one editing operation.
void ChangeSelectedLines(TEditor& e, const std::function<void(std::vector<std::string>&)>& change) {
  if (e.ReadOnly() || e.WordWrap()) return;
  int first = e.Row(), last = e.Row();
  if (e.Selected()) {
    first = e.SelSr();
    last = e.SelEr();
    if (last > first && e.SelEc() <= 0) --last;
  }
  std::vector<std::string> lines;
  for (int r = first; r <= last; ++r) lines.push_back(e.ListString(r));
  change(lines);
  const bool hasNext = last + 1 < e.ListCount() || e.ListRowAttribute(last) == raCrlf;
  const int begin = e.OffsetOf(first, 0);
  const int end = hasNext && last + 1 < e.ListCount() ? e.OffsetOf(last + 1, 0)
                                                     : e.OffsetOf(last, static_cast<int>(e.ListString(last).size())) +
                                                           (e.ListRowAttribute(last) == raCrlf ? 2 : 0);
  const std::string text = JoinTextLines(lines, e.ListRowAttribute(last) == raCrlf);
  e.SetSelStart(begin);
  e.SetSelLength(end - begin);
  e.InsertText(text);
  e.SetSelStart(begin);
  e.SetSelLength(static_cast<int>(text.size()));
}

}  // namespace

bool TFormQE2Main::RunEditCommand(std::string_view name, TEditorWidget* focused) {
  if (focused == nullptr) return false;
  TEditor& e = focused->Editor();
  auto* qv = dynamic_cast<TQvEditor*>(&e);
  const int tab = e.Caret().TabSpaceCount();
  if (name == "EditConvToUpper") ConvertSelection(e, [](std::string_view t) { return ToUpperCase(t); });
  else if (name == "EditConvToLower") ConvertSelection(e, [](std::string_view t) { return ToLowerCase(t); });
  else if (name == "EditConvToZenkaku") ConvertSelection(e, [](std::string_view t) { return ToZenkaku(t); });
  else if (name == "EditConvToHankaku") ConvertSelection(e, [](std::string_view t) { return ToHankaku(t); });
  else if (name == "EditConvToKana") ConvertSelection(e, [](std::string_view t) { return ToKatakana(t); });
  else if (name == "EditConvToHira") ConvertSelection(e, [](std::string_view t) { return ToHiragana(t); });
  else if (name == "EditConvToSpace") ConvertSelection(e, [tab](std::string_view t) { return TabsToSpaces(t, tab); });
  else if (name == "EditConvToTab") ConvertSelection(e, [tab](std::string_view t) { return SpacesToTabs(t, tab); });
  else if (name == "EditConvIme") {
    // An application cannot start a reconversion on this desktop: the input
    // method does, with its own reconversion key, on the selection the
    // widget reports to it. The command refreshes what the input method
    // sees and says so.
    focused->setFocus();
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    statusBar()->showMessage(QStringLiteral("選択範囲は入力メソッドの再変換キーで再変換できます。"), 5000);
  } else if (name == "EditFormatSort") {
    // Whole lines of a multi-line selection, sorted by a key the user marks
    // in the first of them.
    if (!e.Selected() || e.SelSr() == e.SelEr() || e.WordWrap() || e.ReadOnly()) return true;
    const std::optional<TSortChoice> choice = prompts_->AskSort(this, e.ListString(e.SelSr()));
    if (!choice || choice->Len <= 0) return true;
    ChangeSelectedLines(e, [&](auto& l) { SortLines(l, choice->Pos, choice->Len, choice->Descending); });
  } else if (name == "EditFormatTrim") ChangeSelectedLines(e, [](auto& l) { TrimLines(l, TTrimKind::Both); });
  else if (name == "EditFormatTrimLeft") ChangeSelectedLines(e, [](auto& l) { TrimLines(l, TTrimKind::Left); });
  else if (name == "EditFormatTrimRight") ChangeSelectedLines(e, [](auto& l) { TrimLines(l, TTrimKind::Right); });
  else if ((name == "EditFormatCommentOut" || name == "EditFormatUnCommentOut") && qv != nullptr) {
    const int index = docs_.IndexOfEditor(&e);
    const std::string file = index >= 0 ? docs_.At(index).FileName : std::string();
    const std::string ext = FileNameExtension(file);
    const TCommentStyle style = CommentStyleFor(modes_.ModeOfTitle(qv->Title), ext.empty() ? "" : "." + ext,
                                                static_cast<TDocumentEditor*>(focused)->View().Commenter());
    if (name == "EditFormatCommentOut") ChangeSelectedLines(e, [&](auto& l) { CommentOut(l, style); });
    else ChangeSelectedLines(e, [&](auto& l) { UnCommentOut(l, style); });
  } else if (name == "EditFormatIndent" && qv != nullptr) qv->SelectIndent();
  else if (name == "EditFormatUnIndent" && qv != nullptr) qv->SelectUnIndent();
  else if (name == "EditCopyQuote" && qv != nullptr) {
    qv->QuoteStr = settings_.General.QuoteStr;
    qv->QuoteCopy();
  } else if (name == "EditPasteQuote" && qv != nullptr) {
    qv->QuoteStr = settings_.General.QuoteStr;
    qv->QuotePaste();
  } else if (name == "EditInsertDateTime" || name == "EditInsertDate" || name == "EditInsertTime") {
    if (e.ReadOnly()) return true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string& format = name == "EditInsertDate" ? settings_.General.DateFormat
                                : name == "EditInsertTime" ? settings_.General.TimeFormat
                                                           : settings_.General.DateTimeFormat;
    e.InsertText(FormatDateTime(format, local));
  } else if (name == "EditInsertFileName") {
    if (const TEditorInfo* doc = ActiveDocument(); doc != nullptr && !e.ReadOnly()) {
      e.InsertText(Utf8ToCp932(doc->FileName));
    }
  } else if (name == "EditCopyFileName") {
    if (const TEditorInfo* doc = ActiveDocument()) {
      QApplication::clipboard()->setText(QString::fromStdString(doc->FileName));
    }
  } else if (name == "SearchMarkSetReset" && qv != nullptr) qv->MarkSetReset();
  else if (name == "SearchMarkNext" && qv != nullptr) qv->MarkNext();
  else if (name == "SearchMarkPrev" && qv != nullptr) qv->MarkPrev();
  else if (name == "SearchMarkResetAll" && qv != nullptr) qv->MarkResetAll();
  else if (name == "SearchBracketJump" && qv != nullptr) qv->BracketJump();
  else return false;
  if (e.OnChange) e.OnChange(e);
  return true;
}

}  // namespace qv
