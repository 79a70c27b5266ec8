// The desktop as the script objects Dialog, Keyboard, Mouse and Clipboard
// see it, implemented with Qt; installed while the window's script host
// exists.
#pragma once

#include "script_ext/desktop.h"

class QWidget;

namespace qv {

class TQtScriptDesktop : public IScriptDesktop {
 public:
  explicit TQtScriptDesktop(QWidget* parent) : parent_(parent) {}

  bool OpenFiles(const std::string& title, const std::string& fileName, bool multiple,
                 std::vector<std::string>& chosen) override;
  bool SaveFile(const std::string& title, const std::string& fileName, std::string& chosen) override;
  bool OpenFolder(const std::string& title, const std::string& startFolder, std::string& chosen) override;
  // Shift, Ctrl and Alt are read from the keyboard now; other keys only
  // while this program has the keyboard and the key is held in it.
  bool IsKeyDown(int virtualKey) override;
  TMouseState MouseState() override;
  bool ClipboardHasText() override;
  // Characters code page 932 cannot hold come back as "?" (as pasting does).
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool CheckList(const std::string& title, const std::vector<std::string>& items,
                 std::vector<bool>& checked) override;

  // A key press or release the window saw (keeps IsKeyDown's list).
  void KeyEvent(int virtualKey, bool down);

 private:
  QWidget* parent_;
  std::vector<int> down_;
};

}  // namespace qv
