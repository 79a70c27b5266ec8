/*
 * Gives each catalogue name that has no facility here a script class of its own whose objects
 * refuse member access. RegisterUnavailableClasses walks kClasses and hands the engine each
 * entry's name, creator and global flag. Each creator builds a TJNamedUnavailable instantiation
 * that fixes its class name when constructed. At run time GetValue and GetMember let through only
 * names that FindMethod knows; every write and every other read ends in Refuse, which raises the
 * error naming the class.
 */
#include "script_ext/unavailable.h"

#include "script/engine.h"
#include "script_ext/ext_util.h"

namespace qv {

// Declared [[noreturn]] in the header, and GetValue and SetValue rely on that: neither has a
// return statement after calling it, so Refuse must never come back to them.
void TJUnavailableObject::Refuse() const {
  // The message is built from className(), so an object made through the kHTTP creator reports
  // "HTTP is not available on this system".
  ext::Fail("EUnavailableError", className() + " is not available on this system");
}

bool TJUnavailableObject::GetValue(std::string_view name, TJValue& out) {
  // A name FindMethod finds goes on to TJObject, so registered methods such as the base ones still
  // read as values. Any other name refuses, whether it is a property or unknown.
  if (FindMethod(name)) return TJObject::GetValue(name, out);
  Refuse();
}

// Writes refuse for every name, including the method names that reads let through.
bool TJUnavailableObject::SetValue(std::string_view, const TJValue&) { Refuse(); }

void TJUnavailableObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  // The same filter as GetValue. When the name is a method, asKey and args are passed on to
  // TJObject unchanged.
  if (!FindMethod(name)) Refuse();
  TJObject::GetMember(name, asKey, out, args);
}

// Like SetValue, this refuses before looking at the name or the arguments.
void TJUnavailableObject::PutMember(std::string_view, const TJValue&, const TJValueList*) { Refuse(); }

namespace {

// One class per name: the class name is a template argument so that every
// registered name has a creator of its own.
template <const char* Name>
class TJNamedUnavailable : public TJUnavailableObject {
 public:
  // Setting the class name here makes className() in Refuse report the registered name, for
  // example "VCLForm" for TJNamedUnavailable<kVCLForm>.
  explicit TJNamedUnavailable(TJObjectFactory* factory) : TJUnavailableObject(factory) { setClassName(Name); }
};

// QV_NAME(URL) expands to constexpr char kURL[] = "URL". A named array is used because a string
// literal cannot be a template argument, while the array's address can.
#define QV_NAME(id) constexpr char k##id[] = #id;
QV_NAME(URL) QV_NAME(Cookie) QV_NAME(HTTP) QV_NAME(HTTPS) QV_NAME(TCPSocket) QV_NAME(Mail) QV_NAME(POP3)
QV_NAME(SMTP) QV_NAME(HtmlTag) QV_NAME(HtmlParser) QV_NAME(FTP)
QV_NAME(ActiveXObject) QV_NAME(Enumerator) QV_NAME(DynaCall) QV_NAME(Struct)
QV_NAME(VCLForm) QV_NAME(VCLEdit) QV_NAME(VCLButton) QV_NAME(VCLMemo) QV_NAME(VCLLabel) QV_NAME(VCLTimer)
QV_NAME(VCLMenuItem) QV_NAME(VCLMainMenu) QV_NAME(VCLPopupMenu) QV_NAME(VCLCheckBox) QV_NAME(VCLRadioButton)
QV_NAME(VCLListBox) QV_NAME(VCLComboBox) QV_NAME(VCLGroupBox) QV_NAME(VCLRadioGroup) QV_NAME(VCLPanel)
QV_NAME(VCLSplitter) QV_NAME(VCLCheckListBox) QV_NAME(VCLImage) QV_NAME(VCLTabControl) QV_NAME(VCLTabSheet)
QV_NAME(VCLPageControl) QV_NAME(VCLProgressBar) QV_NAME(VCLTreeView) QV_NAME(VCLListView) QV_NAME(VCLStatusBar)
QV_NAME(VCLToolButton) QV_NAME(VCLToolBar) QV_NAME(VCLCoolBar) QV_NAME(VCLAction) QV_NAME(VCLOpenDialog)
QV_NAME(VCLSaveDialog) QV_NAME(VCLFontDialog) QV_NAME(VCLFindDialog) QV_NAME(VCLReplaceDialog)
QV_NAME(VCLSpinEdit) QV_NAME(VCLUpDown)
#undef QV_NAME

struct TUnavailableClass {
  // Each entry uses the same array that names its template instantiation, so the registered name
  // and className() agree.
  const char* name;
  // TJCreateInstance of the entry's own instantiation, so no two entries share a creator.
  TJObjectCreator create;
  // Passed unchanged as RegisterClass's third argument.
  bool global;
};

// In catalogue order: network objects (all with global instances), COM
// automation, DLL calls, the check-list dialog, then the window controls
// (none with a global instance).
const TUnavailableClass kClasses[] = {
    {kURL, &TJCreateInstance<TJNamedUnavailable<kURL>>, true},
    {kCookie, &TJCreateInstance<TJNamedUnavailable<kCookie>>, true},
    {kHTTP, &TJCreateInstance<TJNamedUnavailable<kHTTP>>, true},
    {kHTTPS, &TJCreateInstance<TJNamedUnavailable<kHTTPS>>, true},
    {kTCPSocket, &TJCreateInstance<TJNamedUnavailable<kTCPSocket>>, true},
    {kMail, &TJCreateInstance<TJNamedUnavailable<kMail>>, true},
    {kPOP3, &TJCreateInstance<TJNamedUnavailable<kPOP3>>, true},
    {kSMTP, &TJCreateInstance<TJNamedUnavailable<kSMTP>>, true},
    {kHtmlTag, &TJCreateInstance<TJNamedUnavailable<kHtmlTag>>, true},
    {kHtmlParser, &TJCreateInstance<TJNamedUnavailable<kHtmlParser>>, true},
    {kFTP, &TJCreateInstance<TJNamedUnavailable<kFTP>>, true},
    {kActiveXObject, &TJCreateInstance<TJNamedUnavailable<kActiveXObject>>, true},
    {kEnumerator, &TJCreateInstance<TJNamedUnavailable<kEnumerator>>, false},
    {kDynaCall, &TJCreateInstance<TJNamedUnavailable<kDynaCall>>, true},
    {kStruct, &TJCreateInstance<TJNamedUnavailable<kStruct>>, false},
    {kVCLForm, &TJCreateInstance<TJNamedUnavailable<kVCLForm>>, false},
    {kVCLEdit, &TJCreateInstance<TJNamedUnavailable<kVCLEdit>>, false},
    {kVCLButton, &TJCreateInstance<TJNamedUnavailable<kVCLButton>>, false},
    {kVCLMemo, &TJCreateInstance<TJNamedUnavailable<kVCLMemo>>, false},
    {kVCLLabel, &TJCreateInstance<TJNamedUnavailable<kVCLLabel>>, false},
    {kVCLTimer, &TJCreateInstance<TJNamedUnavailable<kVCLTimer>>, false},
    {kVCLMenuItem, &TJCreateInstance<TJNamedUnavailable<kVCLMenuItem>>, false},
    {kVCLMainMenu, &TJCreateInstance<TJNamedUnavailable<kVCLMainMenu>>, false},
    {kVCLPopupMenu, &TJCreateInstance<TJNamedUnavailable<kVCLPopupMenu>>, false},
    {kVCLCheckBox, &TJCreateInstance<TJNamedUnavailable<kVCLCheckBox>>, false},
    {kVCLRadioButton, &TJCreateInstance<TJNamedUnavailable<kVCLRadioButton>>, false},
    {kVCLListBox, &TJCreateInstance<TJNamedUnavailable<kVCLListBox>>, false},
    {kVCLComboBox, &TJCreateInstance<TJNamedUnavailable<kVCLComboBox>>, false},
    {kVCLGroupBox, &TJCreateInstance<TJNamedUnavailable<kVCLGroupBox>>, false},
    {kVCLRadioGroup, &TJCreateInstance<TJNamedUnavailable<kVCLRadioGroup>>, false},
    {kVCLPanel, &TJCreateInstance<TJNamedUnavailable<kVCLPanel>>, false},
    {kVCLSplitter, &TJCreateInstance<TJNamedUnavailable<kVCLSplitter>>, false},
    {kVCLCheckListBox, &TJCreateInstance<TJNamedUnavailable<kVCLCheckListBox>>, false},
    {kVCLImage, &TJCreateInstance<TJNamedUnavailable<kVCLImage>>, false},
    {kVCLTabControl, &TJCreateInstance<TJNamedUnavailable<kVCLTabControl>>, false},
    {kVCLTabSheet, &TJCreateInstance<TJNamedUnavailable<kVCLTabSheet>>, false},
    {kVCLPageControl, &TJCreateInstance<TJNamedUnavailable<kVCLPageControl>>, false},
    {kVCLProgressBar, &TJCreateInstance<TJNamedUnavailable<kVCLProgressBar>>, false},
    {kVCLTreeView, &TJCreateInstance<TJNamedUnavailable<kVCLTreeView>>, false},
    {kVCLListView, &TJCreateInstance<TJNamedUnavailable<kVCLListView>>, false},
    {kVCLStatusBar, &TJCreateInstance<TJNamedUnavailable<kVCLStatusBar>>, false},
    {kVCLToolButton, &TJCreateInstance<TJNamedUnavailable<kVCLToolButton>>, false},
    {kVCLToolBar, &TJCreateInstance<TJNamedUnavailable<kVCLToolBar>>, false},
    {kVCLCoolBar, &TJCreateInstance<TJNamedUnavailable<kVCLCoolBar>>, false},
    {kVCLAction, &TJCreateInstance<TJNamedUnavailable<kVCLAction>>, false},
    {kVCLOpenDialog, &TJCreateInstance<TJNamedUnavailable<kVCLOpenDialog>>, false},
    {kVCLSaveDialog, &TJCreateInstance<TJNamedUnavailable<kVCLSaveDialog>>, false},
    {kVCLFontDialog, &TJCreateInstance<TJNamedUnavailable<kVCLFontDialog>>, false},
    {kVCLFindDialog, &TJCreateInstance<TJNamedUnavailable<kVCLFindDialog>>, false},
    {kVCLReplaceDialog, &TJCreateInstance<TJNamedUnavailable<kVCLReplaceDialog>>, false},
    {kVCLSpinEdit, &TJCreateInstance<TJNamedUnavailable<kVCLSpinEdit>>, false},
    {kVCLUpDown, &TJCreateInstance<TJNamedUnavailable<kVCLUpDown>>, false},
};

}  // namespace

// Makes one RegisterClass call per entry, in table order. Adding a name takes a QV_NAME line and a
// kClasses entry.
void RegisterUnavailableClasses(TJEngine& engine) {
  for (const auto& c : kClasses) engine.RegisterClass(c.name, c.create, c.global);
}

}  // namespace qv
