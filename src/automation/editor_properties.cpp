// The Editor object's properties. Unbound, integers read -1, strings "" and
// booleans false, and writes do nothing.
#include "automation/editor_members.h"
#include "automation/editor_object.h"
#include "editor/editor_strings.h"
#include "editor/find_replace.h"
#include "editor/qv_editor.h"
#include "script/operators.h"

namespace qv {
namespace {

// Unchecked downcast; it relies on these getters and setters being reached through the table that
// TEditorObject::RegisterMembers installs.
TEditorObject& Obj(TJObject& s) { return static_cast<TEditorObject&>(s); }

// Getter and setter makers over the bound editor.
template <int (*F)(const TQvEditor&)>
TJValue IntGet(TJObject& s) {
  // Each IntGet instance wraps one reader F. Editor() is looked up on every read, so a closed
  // document reads -1 at once.
  const TQvEditor* ed = Obj(s).Editor();
  return TJValue::Integer(ed ? F(*ed) : -1);
}

template <bool (*F)(const TQvEditor&)>
TJValue BoolGet(TJObject& s) {
  // Unbound reads false; otherwise the reader's answer.
  const TQvEditor* ed = Obj(s).Editor();
  return TJValue::Bool(ed && F(*ed));
}

template <std::string (*F)(const TQvEditor&)>
TJValue StrGet(TJObject& s) {
  // Unbound reads the empty string rather than calling the reader.
  const TQvEditor* ed = Obj(s).Editor();
  return TJValue::String(ed ? F(*ed) : std::string());
}

template <void (*F)(TQvEditor&, const TJValue&)>
void Set(TJObject& s, const TJValue& v) {
  // Writes to an unbound object are dropped. Converting v is left to F, so an unbound write does
  // not even convert the value.
  if (TQvEditor* ed = Obj(s).Editor()) F(*ed, v);
}

// Accepts 1 to 3 and 10 to 13. Any other value, e.g. 0 or 5, is turned away by SetTextCode below.
bool ValidTextCode(int code) { return (code >= 1 && code <= 3) || (code >= 10 && code <= 13); }

// Readers.
std::string Text(const TQvEditor& e) { return e.Lines().Text(); }
std::string SelText(const TQvEditor& e) { return e.SelText(); }
std::string TokenString(const TQvEditor& e) { return e.TokenString(); }
std::string WordString(const TQvEditor& e) { return e.WordString(); }
std::string FindString(const TQvEditor& e) { return e.FindString; }
std::string ReplaceString(const TQvEditor& e) { return e.ReplaceString; }
int SelStart(const TQvEditor& e) { return e.SelStart(); }
int SelLength(const TQvEditor& e) { return e.SelLength(); }
// Folds every selection mode other than 1 to 0, so scripts only ever see 0 or 1.
int SelMode(const TQvEditor& e) { return e.SelMode() == 1 ? 1 : 0; }
int SelSr(const TQvEditor& e) { return e.SelSr(); }
int SelEr(const TQvEditor& e) { return e.SelEr(); }
int SelSc(const TQvEditor& e) { return e.SelSc(); }
int SelEc(const TQvEditor& e) { return e.SelEc(); }
int LineCount(const TQvEditor& e) { return e.Lines().Count(); }
int RowCount(const TQvEditor& e) { return e.RowCount(); }
int ColCount(const TQvEditor& e) { return e.ColCount(); }
int Row(const TQvEditor& e) { return e.Row(); }
int Col(const TQvEditor& e) { return e.Col(); }
int TopRow(const TQvEditor& e) { return e.TopRow(); }
int TopCol(const TQvEditor& e) { return e.TopCol(); }
// Reads the wrap column from the editor's wrap options.
int WrapByte(const TQvEditor& e) { return e.WrapOption().WrapByte(); }
int TabSpaceCount(const TQvEditor& e) { return e.TabSpaceCount(); }
int HitSelLength(const TQvEditor& e) { return e.HitSelLength(); }
int TextCode(const TQvEditor& e) { return e.TextCode(); }
int RetCode(const TQvEditor& e) { return e.RetCode(); }
bool Selected(const TQvEditor& e) { return e.Selected(); }
bool WordWrap(const TQvEditor& e) { return e.WordWrap(); }
bool ReadOnly(const TQvEditor& e) { return e.ReadOnly(); }
bool Modified(const TQvEditor& e) { return e.Modified(); }
bool OverWrite(const TQvEditor& e) { return e.OverWrite(); }
// Backs FindOptTopOfFile. It is a plain field of the editor, unlike the bit flags held in
// FindOptions.
bool TopOfFile(const TQvEditor& e) { return e.TopOfFile; }
// True when Bit is set in FindOptions, whatever the other bits hold.
template <unsigned Bit>
bool FindOption(const TQvEditor& e) { return (e.FindOptions & Bit) != 0; }

// Writers.
void SetText(TQvEditor& e, const TJValue& v) { e.Lines().SetText(ToString(v)); }
void SetSelText(TQvEditor& e, const TJValue& v) { e.SetSelText(ToString(v)); }
void SetSelStart(TQvEditor& e, const TJValue& v) { e.SetSelStart(ToInteger(v)); }
void SetSelLength(TQvEditor& e, const TJValue& v) { e.SetSelLength(ToInteger(v)); }
// Any value other than 1, e.g. 2 or -1, selects mode 0.
void SetSelMode(TQvEditor& e, const TJValue& v) { e.SetSelMode(ToInteger(v) == 1 ? 1 : 0); }
void SetRow(TQvEditor& e, const TJValue& v) { e.SetRow(ToInteger(v)); }
void SetCol(TQvEditor& e, const TJValue& v) { e.SetCol(ToInteger(v)); }
void SetTopRow(TQvEditor& e, const TJValue& v) { e.SetTopRow(ToInteger(v)); }
void SetTopCol(TQvEditor& e, const TJValue& v) { e.SetTopCol(ToInteger(v)); }
void SetOverWrite(TQvEditor& e, const TJValue& v) { e.SetOverWrite(ToBoolean(v)); }
void SetTabSpaceCount(TQvEditor& e, const TJValue& v) { e.SetTabSpaceCount(ToInteger(v)); }
void SetFindString(TQvEditor& e, const TJValue& v) { e.FindString = ToString(v); }
void SetReplaceString(TQvEditor& e, const TJValue& v) { e.ReplaceString = ToString(v); }
void SetTopOfFile(TQvEditor& e, const TJValue& v) { e.TopOfFile = ToBoolean(v); }
// Sets or clears only Bit. With match-case and whole-word both set, writing false to whole-word
// leaves match-case set.
template <unsigned Bit>
void SetFindOption(TQvEditor& e, const TJValue& v) {
  e.FindOptions = ToBoolean(v) ? (e.FindOptions | Bit) : (e.FindOptions & ~Bit);
}
// An out-of-range code leaves the current text code as it was.
void SetTextCode(TQvEditor& e, const TJValue& v) {
  const int code = ToInteger(v);
  if (ValidTextCode(code)) e.SetTextCode(code);  // used by the next save or reload
}
// Only 1, 2 and 3 are taken; any other value is ignored.
void SetRetCode(TQvEditor& e, const TJValue& v) {
  const int code = ToInteger(v);
  if (code >= 1 && code <= 3) e.SetRetCode(code);
}

// Members answered by the object itself.
TJValue PFileName(TJObject& s) { return TJValue::String(Obj(s).FileName()); }
TJValue PEditMode(TJObject& s) { return TJValue::Integer(Obj(s).EditMode()); }
TJValue PTabNo(TJObject& s) { return TJValue::Integer(Obj(s).TabNo()); }
void SetTabNo(TJObject& s, const TJValue& v) { Obj(s).SetTabNo(ToInteger(v)); }
// The native id is a long long, so it is returned as a Double to carry values beyond the integer
// range; unbound gives integer -1. A non-null Editor() means the host exists.
TJValue PHandle(TJObject& s) {
  const TQvEditor* ed = Obj(s).Editor();
  if (!ed) return TJValue::Integer(-1);
  return TJValue::Double(static_cast<double>(Obj(s).Host()->EditorHandle(*ed)));
}

}  // namespace

// Built once on first use. A null setter marks a property with no write path here: FileName,
// EditMode, Selected, the Sel row/column readers, Handle and the other read-only entries.
const TJPropertyTable& EditorObjectProperties() {
  static const TJPropertyTable table{
      {"FileName", PFileName, nullptr},
      {"EditMode", PEditMode, nullptr},
      {"TabNo", PTabNo, SetTabNo},
      {"Text", StrGet<Text>, Set<SetText>},
      {"SelText", StrGet<SelText>, Set<SetSelText>},
      {"SelStart", IntGet<SelStart>, Set<SetSelStart>},
      {"SelLength", IntGet<SelLength>, Set<SetSelLength>},
      {"Selected", BoolGet<Selected>, nullptr},
      {"SelMode", IntGet<SelMode>, Set<SetSelMode>},
      {"SelSr", IntGet<SelSr>, nullptr},
      {"SelEr", IntGet<SelEr>, nullptr},
      {"SelSc", IntGet<SelSc>, nullptr},
      {"SelEc", IntGet<SelEc>, nullptr},
      {"LineCount", IntGet<LineCount>, nullptr},
      {"RowCount", IntGet<RowCount>, nullptr},
      {"ColCount", IntGet<ColCount>, nullptr},
      {"Row", IntGet<Row>, Set<SetRow>},
      {"Col", IntGet<Col>, Set<SetCol>},
      {"TopRow", IntGet<TopRow>, Set<SetTopRow>},
      {"TopCol", IntGet<TopCol>, Set<SetTopCol>},
      {"WordWrap", BoolGet<WordWrap>, nullptr},
      {"WrapByte", IntGet<WrapByte>, nullptr},
      {"ReadOnly", BoolGet<ReadOnly>, nullptr},
      {"Modified", BoolGet<Modified>, nullptr},
      {"OverWrite", BoolGet<OverWrite>, Set<SetOverWrite>},
      {"TabSpaceCount", IntGet<TabSpaceCount>, Set<SetTabSpaceCount>},
      {"TokenString", StrGet<TokenString>, nullptr},
      {"WordString", StrGet<WordString>, nullptr},
      {"Handle", PHandle, nullptr},
      {"FindString", StrGet<FindString>, Set<SetFindString>},
      {"ReplaceString", StrGet<ReplaceString>, Set<SetReplaceString>},
      {"FindOptTopOfFile", BoolGet<TopOfFile>, Set<SetTopOfFile>},
      {"FindOptMatchCase", BoolGet<FindOption<qvfoMatchCase>>, Set<SetFindOption<qvfoMatchCase>>},
      {"FindOptWholeWord", BoolGet<FindOption<qvfoWholeWord>>, Set<SetFindOption<qvfoWholeWord>>},
      {"FindOptRegexp", BoolGet<FindOption<qvfoRegexp>>, Set<SetFindOption<qvfoRegexp>>},
      {"HitSelLength", IntGet<HitSelLength>, nullptr},
      {"TextCode", IntGet<TextCode>, Set<SetTextCode>},
      {"RetCode", IntGet<RetCode>, Set<SetRetCode>},
  };
  return table;
}

}  // namespace qv
