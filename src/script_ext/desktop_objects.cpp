// Dialog, Keyboard, Mouse and Clipboard: thin script faces of the desktop
// interface the window layer installs.
#include <atomic>

#include "app/executable_info.h"
#include "script/operators.h"
#include "script_ext/desktop.h"
#include "script_ext/ext_util.h"
#include "script_ext/system_objects.h"

namespace qv {

using ext::Has;

namespace {

// Atomic, so installing or removing a desktop from another thread is seen whole by the script
// thread.
std::atomic<IScriptDesktop*> gDesktop{nullptr};

IScriptDesktop& Desktop(TJObject& self) {
  IScriptDesktop* d = gDesktop.load();
  // Without a desktop the call raises and names the object's class, e.g. "Dialog needs a desktop,
  // and none is available".
  if (!d) ext::Fail("EDesktopError", self.className() + " needs a desktop, and none is available");
  return *d;
}

// The dialogs' default title: the executable's file name without extension.
std::string DefaultTitle() { return ExecutableBaseName(ExecutablePath("QvEdit2")); }

// A missing or undefined first argument falls back to the default title; any other value, null
// among them, is converted to text.
std::string Title(const TJValueList& a) { return Has(a, 0) && !a[0].isUndefined() ? ToString(a[0]) : DefaultTitle(); }

void MOpenFile(TJObject& self, const TJValueList& a, TJValue& r) {
  std::vector<std::string> chosen;
  const bool ok = Desktop(self).OpenFiles(Title(a), ext::Text(a, 1), false, chosen);
  // Single selection: a cancel, or an accepted dialog that returned no name, gives null.
  r = ok && !chosen.empty() ? TJValue::String(chosen[0]) : TJValue::Null();
}

void MOpenFiles(TJObject& self, const TJValueList& a, TJValue& r) {
  std::vector<std::string> chosen;
  // Cleared on cancel so any names the desktop left behind are dropped; the script gets a Strings
  // list either way, empty for a cancel.
  if (!Desktop(self).OpenFiles(Title(a), ext::Text(a, 1), true, chosen)) chosen.clear();
  r = ext::MakeStrings(*self.factory(), std::move(chosen));
}

void MSaveFile(TJObject& self, const TJValueList& a, TJValue& r) {
  std::string chosen;
  r = Desktop(self).SaveFile(Title(a), ext::Text(a, 1), chosen) ? TJValue::String(chosen) : TJValue::Null();
}

void MOpenFolder(TJObject& self, const TJValueList& a, TJValue& r) {
  std::string chosen;
  // The start folder falls back to "." only when the second argument is absent.
  const std::string start = Has(a, 1) ? ToString(a[1]) : std::string(".");
  r = Desktop(self).OpenFolder(Title(a), start, chosen) ? TJValue::String(chosen) : TJValue::Null();
}

void MIsDown(TJObject& self, const TJValueList& a, TJValue& r) {
  const std::string key = ext::Text(a, 0);
  // With no text, the result is left as the caller set it.
  if (key.empty()) return;
  // The first byte's code is the key: "A" gives 65 (0x41), the virtual-key code of the A key.
  r = TJValue::Bool(Desktop(self).IsKeyDown(static_cast<unsigned char>(key[0])));
}

template <int Key>
TJValue PKey(TJObject& s) { return TJValue::Bool(Desktop(s).IsKeyDown(Key)); }

// Each mouse property asks the desktop afresh, so x and y read one after the other may come from
// different moments.
TJValue PX(TJObject& s) { return TJValue::Integer(Desktop(s).MouseState().x); }
TJValue PY(TJObject& s) { return TJValue::Integer(Desktop(s).MouseState().y); }
TJValue PLeft(TJObject& s) { return TJValue::Bool(Desktop(s).MouseState().left); }
TJValue PMiddle(TJObject& s) { return TJValue::Bool(Desktop(s).MouseState().middle); }
TJValue PRight(TJObject& s) { return TJValue::Bool(Desktop(s).MouseState().right); }

std::string ClipboardText(TJObject& s) {
  IScriptDesktop& d = Desktop(s);
  // Without text on the clipboard, the result is an empty string and ClipboardText is not called.
  return d.ClipboardHasText() ? d.ClipboardText() : std::string();
}

TJValue PAsText(TJObject& s) { return TJValue::String(ClipboardText(s)); }
void WAsText(TJObject& s, const TJValue& v) { Desktop(s).SetClipboardText(ToString(v)); }
void MHasText(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Bool(Desktop(self).ClipboardHasText()); }
void MToString(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::String(ClipboardText(self)); }

TJCheckListBox& CheckList(TJObject& self) { return static_cast<TJCheckListBox&>(self); }

// The index argument i when it names an item.
bool ItemIndex(TJObject& self, const TJValueList& a, std::size_t& index) {
  // Valid indexes run from 0 to count - 1; with three items, 3 and -1 both give false and leave
  // index unchanged.
  if (!Has(a, 0)) return false;
  const long long i = ToInteger(a[0]);
  if (i < 0 || i >= static_cast<long long>(CheckList(self).Items.size())) return false;
  index = static_cast<std::size_t>(i);
  return true;
}

void MAdd(TJObject& self, const TJValueList& a, TJValue& r) {
  TJCheckListBox& list = CheckList(self);
  list.Items.push_back(ext::Text(a, 0));
  // Items and Checked grow together so they stay the same length; a missing second argument adds
  // the item unticked.
  list.Checked.push_back(Has(a, 1) && ToBoolean(a[1]));
  // The result is the new item's index, count - 1.
  r = TJValue::Integer(static_cast<int>(list.Items.size()) - 1);
}

void MClear(TJObject& self, const TJValueList&, TJValue&) {
  CheckList(self).Items.clear();
  CheckList(self).Checked.clear();
}

void MItem(TJObject& self, const TJValueList& a, TJValue& r) {
  std::size_t i = 0;
  // An index outside the list leaves the result unset.
  if (ItemIndex(self, a, i)) r = TJValue::String(CheckList(self).Items[i]);
}

void MSetChecked(TJObject& self, const TJValueList& a, TJValue&) {
  std::size_t i = 0;
  // A missing second argument unticks the item; a bad index is ignored.
  if (ItemIndex(self, a, i)) CheckList(self).Checked[i] = Has(a, 1) && ToBoolean(a[1]);
}

void MGetChecked(TJObject& self, const TJValueList& a, TJValue& r) {
  std::size_t i = 0;
  // A bad index reads as unticked.
  r = TJValue::Bool(ItemIndex(self, a, i) && CheckList(self).Checked[i]);
}

void MExecute(TJObject& self, const TJValueList& a, TJValue& r) {
  TJCheckListBox& list = CheckList(self);
  // The dialog works on a copy, so a cancel leaves the ticks as they were. The ticks are taken
  // back only when OK was pressed and the copy kept its length, which keeps Items and Checked
  // parallel.
  std::vector<bool> checked = list.Checked;
  const bool ok = Desktop(self).CheckList(Title(a), list.Items, checked);
  if (ok && checked.size() == list.Checked.size()) list.Checked = checked;
  r = TJValue::Bool(ok);
}

TJValue PCount(TJObject& s) { return TJValue::Integer(static_cast<int>(CheckList(s).Items.size())); }

}  // namespace

TJCheckListBox::TJCheckListBox(TJObjectFactory* factory) : TJObject(factory) { setClassName("CheckListBox"); }

void TJCheckListBox::RegisterMembers() {
  // Base members come first; the tables are static, built once and shared by every CheckListBox.
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"add", MAdd},       {"clear", MClear},           {"item", MItem},
                                     {"setChecked", MSetChecked}, {"getChecked", MGetChecked},
                                     {"execute", MExecute}};
  static const TJPropertyTable props{{"count", PCount, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

void SetScriptDesktop(IScriptDesktop* desktop) { gDesktop = desktop; }
IScriptDesktop* ScriptDesktop() { return gDesktop.load(); }

TJDialogObject::TJDialogObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Dialog"); }

void TJDialogObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"openFile", MOpenFile}, {"openFiles", MOpenFiles}, {"saveFile", MSaveFile}, {"openFolder", MOpenFolder}};
  AddMethods(methods);
}

TJKeyboard::TJKeyboard(TJObjectFactory* factory) : TJObject(factory) { setClassName("Keyboard"); }

void TJKeyboard::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"isDown", MIsDown}};
  // These are the virtual-key codes for Shift, Ctrl and Alt, as listed in the desktop interface.
  static const TJPropertyTable props{
      {"shift", PKey<0x10>, nullptr}, {"ctrl", PKey<0x11>, nullptr}, {"alt", PKey<0x12>, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

TJMouse::TJMouse(TJObjectFactory* factory) : TJObject(factory) { setClassName("Mouse"); }

void TJMouse::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJPropertyTable props{{"x", PX, nullptr},
                                     {"y", PY, nullptr},
                                     {"lbutton", PLeft, nullptr},
                                     {"mbutton", PMiddle, nullptr},
                                     {"rbutton", PRight, nullptr}};
  SetProperties(props);
}

TJClipboard::TJClipboard(TJObjectFactory* factory) : TJObject(factory) { setClassName("Clipboard"); }

void TJClipboard::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"hasText", MHasText}, {"toString", MToString}};
  // This is the only writable member: assigning text sets the clipboard.
  static const TJPropertyTable props{{"asText", PAsText, WAsText}};
  AddMethods(methods);
  SetProperties(props);
}

// Converting the object to text reads the clipboard, the same as toString and asText.
std::string TJClipboard::ToString(const TJValue*) { return ClipboardText(*this); }

}  // namespace qv
