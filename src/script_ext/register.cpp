#include "script_ext/register.h"

#include "script/engine.h"
#include "script_ext/directory_object.h"
#include "script_ext/file_object.h"
#include "script_ext/string_buffer.h"
#include "script_ext/strings_object.h"
#include "script_ext/system_objects.h"
#include "script_ext/unavailable.h"

namespace qv {

void RegisterExtensionClasses(TJEngine& engine) {
  // File and system objects, in catalogue order.
  engine.RegisterClass("File", &TJCreateInstance<TJFileObject>);
  // The global Directory names the current folder of its module's start.
  engine.RegisterClass("Directory", &TJCreateInstance<TJDirectoryObject>, true, TJInstanceTime::kFirstUse,
                       &TJDirectoryObject::CurrentFolder);
  engine.RegisterClass("Strings", &TJCreateInstance<TJStringsObject>);
  engine.RegisterClass("Win32", &TJCreateInstance<TJWin32Object>);
  engine.RegisterClass("Ini", &TJCreateInstance<TJIniObject>, false);
  engine.RegisterClass("CRC", &TJCreateInstance<TJCRCObject>);
  engine.RegisterClass("Base64", &TJCreateInstance<TJBase64Object>);
  engine.RegisterClass("Dialog", &TJCreateInstance<TJDialogObject>);
  engine.RegisterClass("Mutex", &TJCreateInstance<TJMutexObject>);
  engine.RegisterClass("Keyboard", &TJCreateInstance<TJKeyboard>);
  engine.RegisterClass("Mouse", &TJCreateInstance<TJMouse>);
  engine.RegisterClass("Clipboard", &TJCreateInstance<TJClipboard>);
  engine.RegisterClass("RegIni", &TJCreateInstance<TJRegIniObject>, false);
  engine.RegisterClass("StringBuffer", &TJCreateInstance<TJStringBufferObject>);
  // Network, COM, DLL calls and window controls (not available here), and
  // the check-list dialog.
  RegisterUnavailableClasses(engine);
  engine.RegisterClass("CheckListBox", &TJCreateInstance<TJCheckListBox>);
}

}  // namespace qv
