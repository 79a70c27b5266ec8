// The script object `Editor`: reads and changes one document of the main
// window. The window layer supplies the documents through TEditorObjectHost;
// an object binds the active document when it is made and changes its
// binding only through TabNo. Unbound (no documents, or its document was
// closed), every property reads as its none value (-1, "", false) and every
// method does nothing.
#pragma once

#include <ctime>
#include <string>

#include "script/object.h"

namespace qv {

class TQvEditor;
class TJEngine;

// One document as the script object sees it.
struct TEditorDocument {
  const void* Id = nullptr;  // identity of the document record (never dereferenced)
  TQvEditor* Editor = nullptr;
  std::string FileName;      // full path, or the generated untitled name
  int EditMode = -1;         // 1 Std ... 11 PLSQL, 100 + k user mode k, -1 none
};

// What the Editor object needs from the main window.
class TEditorObjectHost {
 public:
  virtual ~TEditorObjectHost() = default;
  virtual int DocumentCount() const = 0;
  virtual int ActiveDocument() const = 0;  // -1 when there is none
  virtual TEditorDocument Document(int index) const = 0;
  // Document(index).Id; a host may answer it without building the record
  // (objects look their document up on every member access).
  virtual const void* DocumentId(int index) const { return Document(index).Id; }
  // Gives the editor control the keyboard focus.
  virtual void FocusEditor(TQvEditor& editor) { (void)editor; }
  // The control's native window id (0 when it has none).
  virtual long long EditorHandle(const TQvEditor& editor) const {
    (void)editor;
    return 0;
  }
  // The local time the insert-date commands use.
  virtual std::tm Now() const;
};

// Makes `host` the document source of Editor objects created by `engine`
// (null unbinds); the window layer calls it once with its script host.
void BindEditorObjectHost(const TJEngine& engine, TEditorObjectHost* host);
TEditorObjectHost* EditorObjectHostOf(const TJEngine* engine);

class TEditorObject : public TJObject {
 public:
  explicit TEditorObject(TJObjectFactory* factory);
  ~TEditorObject() override;
  void RegisterMembers() override;

  // The bound document's editor, or null when unbound.
  TQvEditor* Editor() const;
  TEditorObjectHost* Host() const;
  // Tab index of the bound document, -1 when none.
  int TabNo() const;
  // Rebinds to tab `index` when it exists (the tab is not activated).
  void SetTabNo(int index);
  std::string FileName() const;
  int EditMode() const;
  void Focus();
  // Update brackets; the object ends any it left open when it goes away.
  void BeginUpdate();
  void EndUpdate();

 private:
  const void* document_ = nullptr;
  int updates_ = 0;
};

}  // namespace qv
