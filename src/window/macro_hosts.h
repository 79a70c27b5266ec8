// The main window as the script objects see it: the documents for `Editor`
// and the window itself for `Window`.
#pragma once

#include "automation/editor_object.h"
#include "automation/window_object.h"

namespace qv {

class TFormQE2Main;

class TWindowScriptHosts : public TEditorObjectHost, public TWindowHost {
 public:
  explicit TWindowScriptHosts(TFormQE2Main& window) : w_(window) {}

  // Documents.
  int DocumentCount() const override;
  int ActiveDocument() const override;
  TEditorDocument Document(int index) const override;
  void FocusEditor(TQvEditor& editor) override;

  // The window.
  long long Handle() const override;
  TWindowRect Geometry() const override;
  void SetGeometry(const TWindowRect& rect) override;
  bool IsShown(TWindowPart part) const override;
  int TabCount() const override;
  int ActiveTab() const override;
  void ActivateTab(int index) override;
  std::string TabFileName(int index) const override;
  int TabEditMode(int index) const override;
  int TabTextCode(int index) const override;
  int TabRetCode(int index) const override;
  void ExecCommand(std::string_view name) override;
  void ClearOutput() override;
  void ExecCommandInOutput(const std::string& commandLine) override;
  void PlayKeyMacro(const std::string& fileName) override;

 private:
  TFormQE2Main& w_;
};

}  // namespace qv
