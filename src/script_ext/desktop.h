// What the script objects Dialog, Keyboard, Mouse and Clipboard need from
// the desktop. The window layer implements this interface and installs it;
// without one, those objects raise "EDesktopError" with a clear message.
// Calls come on the thread that runs the script.
#pragma once

#include <string>
#include <vector>

namespace qv {

class IScriptDesktop {
 public:
  virtual ~IScriptDesktop() = default;

  // File dialogs. Names are file-system paths; false when cancelled.
  virtual bool OpenFiles(const std::string& title, const std::string& fileName, bool multiple,
                         std::vector<std::string>& chosen) = 0;
  virtual bool SaveFile(const std::string& title, const std::string& fileName, std::string& chosen) = 0;
  virtual bool OpenFolder(const std::string& title, const std::string& startFolder, std::string& chosen) = 0;

  // Whether the key with this virtual-key code is down now (0x10 Shift,
  // 0x11 Ctrl, 0x12 Alt, "A"-"Z" and "0"-"9" their keys, 0x60-0x69 the
  // keypad digits, as on the keyboards the macros were written for).
  virtual bool IsKeyDown(int virtualKey) = 0;

  struct TMouseState {
    int x = 0, y = 0;  // screen position
    bool left = false, middle = false, right = false;
  };
  virtual TMouseState MouseState() = 0;

  // Clipboard text in code page 932.
  virtual bool ClipboardHasText() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // A modal list of `items` (code page 932) with a check box each, ticked
  // as `checked` says; OK writes the ticks back and gives true.
  virtual bool CheckList(const std::string& title, const std::vector<std::string>& items,
                         std::vector<bool>& checked) = 0;
};

// Installs (or, with none, removes) the desktop the script objects use. The
// caller keeps ownership and removes it before destroying it.
void SetScriptDesktop(IScriptDesktop* desktop);
IScriptDesktop* ScriptDesktop();

}  // namespace qv
