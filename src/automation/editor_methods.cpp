// The Editor object's methods. Missing arguments make a method do nothing;
// unbound, every method does nothing and returns undefined.
#include <sys/stat.h>

#include "app/text_transforms.h"
#include "automation/editor_members.h"
#include "automation/editor_object.h"
#include "automation/selection_edit.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"
#include "editor/qv_editor.h"
#include "script/operators.h"
#include "textio/ja_convert.h"

namespace qv {
namespace {

using TArgs = const TJValueList&;

// Every function here is registered only in the Editor tables below, so the object it receives is
// a TEditorObject.
TEditorObject& Obj(TJObject& s) { return static_cast<TEditorObject&>(s); }

// True only for an existing regular file; a missing path, a directory or a failing stat all give
// false.
bool FileExists(const std::string& name) {
  struct stat st{};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The character codes ReLoad accepts as positive arguments: 1 to 3 and 10 to 13.
bool ValidTextCode(int code) { return (code >= 1 && code <= 3) || (code >= 10 && code <= 13); }

// Wraps a plain editor command as a method without arguments or result.
template <void (*F)(TQvEditor&)>
void Command(TJObject& s, TArgs, TJValue&) {
  // A null Editor means the object is unbound, so the command is skipped and the result stays
  // undefined.
  if (TQvEditor* ed = Obj(s).Editor()) F(*ed);
}

// Runs a search or replace with the editor's own find state.
template <class F>
auto WithSearch(TQvEditor& ed, F f) {
  // The editor's find fields are copied into a TFindState the search may change and written back
  // after f returns, so a scripted search leaves its find string, options and top-of-file flag in
  // the editor for later searches.
  TFindState state{ed.FindString, ed.ReplaceString, ed.FindOptions, ed.TopOfFile};
  TEditorSearch search(ed, state);
  auto result = f(search);
  ed.FindString = state.FindString;
  ed.ReplaceString = state.ReplaceString;
  ed.FindOptions = state.FindOptions;
  ed.TopOfFile = state.TopOfFile;
  return result;
}

// ---- rows, lines, marks ----

void MRowToLines(TJObject& s, TArgs a, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const int row = ToInteger(a[0]);
  // Rows outside 0 to ListCount()-1 give -1 instead of reaching RowToLines.
  r = TJValue::Integer(row >= 0 && row < ed->ListCount() ? ed->RowToLines(row) : -1);
}

void MColToChar(TJObject& s, TArgs a, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  // Both arguments are required; otherwise the result stays undefined.
  if (ed && a.count() >= 2) r = TJValue::Integer(ed->ColToChar(ToInteger(a[0]), ToInteger(a[1])));
}

// Valid line indexes run from 0 to Lines().Count()-1; outside them GetLineString gives an empty
// string and the setters do nothing.
bool LineExists(const TQvEditor& ed, int line) { return line >= 0 && line < ed.Lines().Count(); }

void MGetLineString(TJObject& s, TArgs a, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const int line = ToInteger(a[0]);
  r = TJValue::String(LineExists(*ed, line) ? ed->Lines().Get(line) : std::string());
}

void MSetLineString(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.count() < 2 || !LineExists(*ed, ToInteger(a[0]))) return;
  ed->Lines().Put(ToInteger(a[0]), ToString(a[1]));
}

// Unlike the other methods these reach the object even when it is unbound, since update brackets
// belong to the object rather than to an editor.
void MBeginUpdate(TJObject& s, TArgs, TJValue&) { Obj(s).BeginUpdate(); }
void MEndUpdate(TJObject& s, TArgs, TJValue&) { Obj(s).EndUpdate(); }

void MIsMarked(TJObject& s, TArgs a, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const int line = ToInteger(a[0]);
  // The line is mapped to its row and only the bookmark bit of that row's marks is tested; a line
  // out of range gives false.
  r = TJValue::Bool(LineExists(*ed, line) && (ed->RowMarks(ed->LinesToRow(line)) & RowMarkBit(kBookmark)) != 0);
}

void MSetMarked(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.count() < 2 || !LineExists(*ed, ToInteger(a[0]))) return;
  // Marks are kept per row, so the line index is mapped to its row first.
  const int row = ed->LinesToRow(ToInteger(a[0]));
  if (ToBoolean(a[1])) {
    ed->PutRowMark(row, kBookmark);
  } else {
    ed->DeleteRowMark(row, kBookmark);
  }
}

// ---- find and replace (silent: results instead of message boxes) ----

void MFind(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  // A fresh Find drops the selection and, when TopOfFile is set, starts from row 0 column 0
  // instead of the caret.
  ed->CleanSelection();
  if (ed->TopOfFile) ed->SetRowCol(0, 0);
  r = TJValue::Bool(WithSearch(*ed, [](TEditorSearch& f) { return f.FindNext(); }));
}

void MFindNext(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  // FindNext and FindPrev leave the selection and caret as they are and search on from there.
  r = TJValue::Bool(WithSearch(*ed, [](TEditorSearch& f) { return f.FindNext(); }));
}

void MFindPrev(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  r = TJValue::Bool(WithSearch(*ed, [](TEditorSearch& f) { return f.FindPrev(); }));
}

// Replaces the next hit (a selected hit counts) and moves on to the one after.
void MReplace(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  // A read-only document reports 0 replacements without searching.
  if (ed->ReadOnly()) {
    r = TJValue::Integer(0);
    return;
  }
  // A selection or highlighted hit is collapsed to its start so the search finds that same hit
  // again and replaces it rather than skipping past it.
  if (ed->Selected() || ed->SelectionState() == sstHit) {
    const int start = ed->SelStart();
    ed->CleanSelection();
    ed->SetSelStart(start);
  }
  int asked = 0;
  // The answer callback says Yes to the first hit and Cancel to the next, so one replacement at
  // most is made before the search stops on the following hit.
  const int count = WithSearch(*ed, [&](TEditorSearch& f) {
    return f.ReplaceOneByOne([&] { return asked++ == 0 ? TReplaceAnswer::Yes : TReplaceAnswer::Cancel; });
  });
  r = TJValue::Integer(count);
}

void MReplaceAll(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  // The selection is dropped so the whole text is searched; ReplaceRange keeps it, because
  // ReplaceInSelection works inside it.
  ed->CleanSelection();
  r = TJValue::Integer(WithSearch(*ed, [](TEditorSearch& f) { return f.ReplaceAll(); }));
}

void MReplaceRange(TJObject& s, TArgs, TJValue& r) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed) return;
  Obj(s).Focus();
  r = TJValue::Integer(WithSearch(*ed, [](TEditorSearch& f) { return f.ReplaceInSelection(); }));
}

// ---- plain commands ----

void HitToSelected(TQvEditor& e) { e.HitToSelected(); }
void ClearUndo(TQvEditor& e) { e.ClearUndo(); }
// Undo and redo change the text, so a read-only document refuses them.
void Undo(TQvEditor& e) {
  if (!e.ReadOnly()) e.Undo();
}
void Redo(TQvEditor& e) {
  if (!e.ReadOnly()) e.Redo();
}
void UndoAll(TQvEditor& e) {
  if (!e.ReadOnly()) e.UndoAll();
}
// Cut and Delete need a selection and a writable document, Copy only a selection, and Paste only a
// writable document.
void Cut(TQvEditor& e) {
  if (e.Selected() && !e.ReadOnly()) e.CutToClipboard();
}
void Copy(TQvEditor& e) {
  if (e.Selected()) e.CopyToClipboard();
}
void Paste(TQvEditor& e) {
  if (!e.ReadOnly()) e.PasteFromClipboard();
}
void Delete(TQvEditor& e) {
  if (e.Selected() && !e.ReadOnly()) e.DeleteSelection();
}
void QuoteCopy(TQvEditor& e) { e.QuoteCopy(); }
void QuotePaste(TQvEditor& e) { e.QuotePaste(); }
void SelectAll(TQvEditor& e) { e.SelectAll(); }
void SelectIndent(TQvEditor& e) { e.SelectIndent(); }
void SelectUnIndent(TQvEditor& e) { e.SelectUnIndent(); }
void SelectWordFromCaret(TQvEditor& e) { e.SelectWordFromCaret(); }
void SelectTokenFromCaret(TQvEditor& e) { e.SelectTokenFromCaret(); }

template <TTrimKind K>
void Trim(TQvEditor& e) {
  if (e.SelMode() == 1) return;  // not for box selections
  ReplaceSelectedLines(e, [](std::vector<std::string>& lines) { TrimLines(lines, K); });
}

// F converts the whole selected text at once; ConvertSelection applies it to the editor's
// selection.
template <std::string (*F)(std::string_view)>
void Convert(TQvEditor& e) {
  ConvertSelection(e, F);
}
void ToSpace(TQvEditor& e) {
  // The tab width is the editor's TabSpaceCount; with 4, a tab after "ab" becomes two blanks,
  // reaching the stop at column 4.
  const int tab = e.TabSpaceCount();
  ConvertSelection(e, [tab](std::string_view t) { return TabsToSpaces(t, tab); });
}
void ToTab(TQvEditor& e) {
  const int tab = e.TabSpaceCount();
  ConvertSelection(e, [tab](std::string_view t) { return SpacesToTabs(t, tab); });
}

// ---- inserts ----

void InsertAtCaret(TQvEditor& e, const std::string& text) {
  // The selection is dropped first so SetSelText inserts at the caret instead of replacing
  // selected text; read-only documents get nothing.
  if (e.ReadOnly()) return;
  e.CleanSelection();
  e.SetSelText(text);
}

template <std::string TQvEditor::*Format>
void MInsertDate(TJObject& s, TArgs, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  // Format names one of the editor's three format strings; an empty one inserts nothing, and the
  // time comes from the host's Now.
  if (!ed || (ed->*Format).empty()) return;
  InsertAtCaret(*ed, FormatDateTime(ed->*Format, Obj(s).Host()->Now()));
}

void MInsertFileName(TJObject& s, TArgs, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || ed->ReadOnly()) return;
  // A zero-length selection makes SetSelText insert the name at the selection start without
  // removing selected text.
  ed->SetSelLength(0);
  ed->SetSelText(Obj(s).FileName());
}

// ---- line commands ----

void MLineSplit(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const std::string pattern = ToString(a[0]);
  ReplaceSelectedLines(*ed, [&](std::vector<std::string>& lines) { lines = SplitLinesAt(lines, pattern); });
}

void MLineConnect(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const std::string separator = ToString(a[0]);
  ReplaceSelectedLines(*ed, [&](std::vector<std::string>& lines) {
    std::string joined;
    // The separator goes between neighbours only: "a", "b" and "c" with ", " become the single
    // line "a, b, c".
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? separator : std::string()) + lines[i];
    lines.assign(1, joined);
  });
}

void MSelectLineFromCaret(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  // The caret row is read before the selection is dropped, and the caret moves to its column 0 so
  // the new selection starts the row.
  const int row = ed->Row();
  ed->CleanSelection();
  ed->SetRowCol(row, 0);
  // With a true argument and a row ending in CR LF the two break bytes are selected too; otherwise
  // only the row's text.
  const bool withBreak = ToBoolean(a[0]) && ed->ListRowAttribute(row) == raCrlf;
  ed->SetSelLength(static_cast<int>(ed->ListString(row).size()) + (withBreak ? 2 : 0));
}

// ---- files ----

// An untitled document has no path to save to (its name is generated).
bool HasPath(const std::string& name) { return !name.empty() && name.front() == '/'; }

void MSave(TJObject& s, TArgs, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  const std::string name = Obj(s).FileName();
  // Read-only documents and untitled ones, whose name is not an absolute path, are not saved.
  if (ed && !ed->ReadOnly() && HasPath(name)) ed->SaveWithCode(name);
}

void MSaveAs(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  if (!ed || a.empty()) return;
  const std::string name = ToString(a[0]);
  // An empty name is ignored; any other name is saved to with the current character code.
  if (!name.empty()) ed->SaveWithCode(name);
}

void MReLoad(TJObject& s, TArgs a, TJValue&) {
  TQvEditor* ed = Obj(s).Editor();
  const std::string name = Obj(s).FileName();
  // Nothing is reloaded unless the document's file exists as a regular file.
  if (!ed || a.empty() || !FileExists(name)) return;
  const int code = ToInteger(a[0]);
  if (code > 0 && !ValidTextCode(code)) return;  // no such character code
  // The top row and caret row are kept across the load and restored afterwards, with the caret at
  // column 0.
  const int top = ed->TopRow(), row = ed->Row();
  // -1 reloads with a detected code, 1 to 3 and 10 to 13 set that code first, and any other value
  // reloads with the current code.
  if (code == -1) {
    ed->LoadDetected(name);
  } else {
    if (code > 0) ed->SetTextCode(code);
    ed->LoadWithCode(name);
  }
  ed->SetTopRow(top);
  ed->SetRowCol(row, 0);
}

void MSetFocus(TJObject& s, TArgs, TJValue&) { Obj(s).Focus(); }

}  // namespace

// Built once on first use; each entry maps the name a script calls to its handler.
const TJMethodTable& EditorObjectMethods() {
  static const TJMethodTable table{
      {"SetFocus", MSetFocus},
      {"RowToLines", MRowToLines},
      {"ColToChar", MColToChar},
      {"GetLineString", MGetLineString},
      {"SetLineString", MSetLineString},
      {"BeginUpdate", MBeginUpdate},
      {"EndUpdate", MEndUpdate},
      {"IsMarked", MIsMarked},
      {"SetMarked", MSetMarked},
      {"Find", MFind},
      {"FindNext", MFindNext},
      {"FindPrev", MFindPrev},
      {"Replace", MReplace},
      {"ReplaceAll", MReplaceAll},
      {"ReplaceRange", MReplaceRange},
      {"HitToSelected", Command<HitToSelected>},
      {"ClearUndo", Command<ClearUndo>},
      {"Undo", Command<Undo>},
      {"Redo", Command<Redo>},
      {"UndoAll", Command<UndoAll>},
      {"Cut", Command<Cut>},
      {"Copy", Command<Copy>},
      {"Paste", Command<Paste>},
      {"Delete", Command<Delete>},
      {"QuoteCopy", Command<QuoteCopy>},
      {"QuotePaste", Command<QuotePaste>},
      {"SelectAll", Command<SelectAll>},
      {"SelectIndent", Command<SelectIndent>},
      {"SelectUnIndent", Command<SelectUnIndent>},
      {"SelectTrim", Command<Trim<TTrimKind::Both>>},
      {"SelectTrimLeft", Command<Trim<TTrimKind::Left>>},
      {"SelectTrimRight", Command<Trim<TTrimKind::Right>>},
      {"SelectToUpper", Command<Convert<ToUpperAnsi>>},
      {"SelectToLower", Command<Convert<ToLowerAnsi>>},
      {"SelectToZenkaku", Command<Convert<ToZenkaku>>},
      {"SelectToHankaku", Command<Convert<ToHankaku>>},
      {"SelectToKana", Command<Convert<ToKatakana>>},
      {"SelectToHira", Command<Convert<ToHiragana>>},
      {"SelectToSpace", Command<ToSpace>},
      {"SelectToTab", Command<ToTab>},
      {"InsertDataTimeStr", MInsertDate<&TQvEditor::DateTimeFormat>},
      {"InsertDataStr", MInsertDate<&TQvEditor::DateFormat>},
      {"InsertTimeStr", MInsertDate<&TQvEditor::TimeFormat>},
      {"InsertFileName", MInsertFileName},
      {"LineSplit", MLineSplit},
      {"LineConnect", MLineConnect},
      {"SelectWordFromCaret", Command<SelectWordFromCaret>},
      {"SelectTokenFromCaret", Command<SelectTokenFromCaret>},
      {"SelectLineFromCaret", MSelectLineFromCaret},
      {"Save", MSave},
      {"SaveAs", MSaveAs},
      {"ReLoad", MReLoad},
  };
  return table;
}

}  // namespace qv
