// A script host with the automation classes over a list of documents made
// of window-less editor controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "automation/editor_object.h"
#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "script/host.h"

namespace qv::test {

class TTestDocuments : public TEditorObjectHost {
 public:
  struct TDoc {
    std::unique_ptr<TNullEditorWindow> Window;
    std::unique_ptr<TQvEditor> Editor;
    std::string FileName;
    int EditMode = 1;
  };

  TQvEditor& Add(const std::string& fileName, const std::string& text, int editMode = 1) {
    TDoc doc;
    doc.Window = std::make_unique<TNullEditorWindow>();
    doc.Editor = std::make_unique<TQvEditor>(doc.Window.get());
    doc.Editor->Lines().SetText(text);
    doc.FileName = fileName;
    doc.EditMode = editMode;
    docs.push_back(std::move(doc));
    if (active < 0) active = 0;
    return *docs.back().Editor;
  }
  void Close(int index) {
    docs.erase(docs.begin() + index);
    if (active >= static_cast<int>(docs.size())) active = static_cast<int>(docs.size()) - 1;
  }
  TQvEditor& Ed(int index) { return *docs[static_cast<std::size_t>(index)].Editor; }

  int DocumentCount() const override { return static_cast<int>(docs.size()); }
  int ActiveDocument() const override { return active; }
  TEditorDocument Document(int index) const override {
    const TDoc& d = docs[static_cast<std::size_t>(index)];
    return {d.Editor.get(), d.Editor.get(), d.FileName, d.EditMode};
  }
  const void* DocumentId(int index) const override { return docs[static_cast<std::size_t>(index)].Editor.get(); }
  void FocusEditor(TQvEditor& editor) override { focused.push_back(&editor); }
  std::tm Now() const override { return now; }

  std::vector<TDoc> docs;
  int active = -1;
  std::vector<TQvEditor*> focused;
  std::tm now{};
};

class AutomationTest : public ::testing::Test {
 protected:
  AutomationTest() {
    RegisterAutomationClasses(host, &docs);
    host.SetOnStdout([this](TKestrel&, std::string_view s) {
      if (onPrint) onPrint(s);
      out += s;
    });
    host.SetOnStderr([this](TKestrel&, std::string_view s) { err += s; });
  }
  ~AutomationTest() override { UnregisterAutomation(host); }

  // Runs a script and returns what it printed (errors are in err).
  std::string Run(const std::string& source) {
    out.clear();
    err.clear();
    EXPECT_TRUE(host.CompileText(source)) << err;
    host.Run();
    return out;
  }

  // Evaluates the expressions one statement after the other (an expression
  // list inside one statement need not run left to right) and returns
  // their values joined with ",".
  std::string Values(const std::string& setup, const std::vector<std::string>& exprs) {
    std::string script = setup + "\nvar r__ = [];\n";
    for (const std::string& e : exprs) script += "r__.push(" + e + ");\n";
    return Run(script + "print(r__.join(','));");
  }

  TKRS host;
  TTestDocuments docs;
  std::string out, err;
  std::function<void(std::string_view)> onPrint;
};

}  // namespace qv::test
