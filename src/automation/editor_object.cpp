// Binding of Editor objects to documents, and their properties.
#include "automation/editor_object.h"

#include <mutex>
#include <unordered_map>

#include "automation/editor_members.h"
#include "editor/editor_strings.h"
#include "editor/qv_editor.h"
#include "script/engine.h"
#include "script/operators.h"

namespace qv {
namespace {

// Maps each script engine to the host that feeds its Editor objects; the mutex serializes binding
// against the lookups that every member access makes.
struct THostRegistry {
  std::mutex lock;
  std::unordered_map<const TJEngine*, TEditorObjectHost*> hosts;
};

THostRegistry& Hosts() {
  static THostRegistry registry;
  return registry;
}

}  // namespace

// Default clock for the insert-date commands: the current local time through POSIX localtime_r,
// which writes into the caller's struct instead of a shared static buffer.
std::tm TEditorObjectHost::Now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// A second bind for the same engine replaces the first host. A null host removes the entry, after
// which Host() of that engine's objects reads null and they act unbound.
void BindEditorObjectHost(const TJEngine& engine, TEditorObjectHost* host) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  if (host) {
    Hosts().hosts[&engine] = host;
  } else {
    Hosts().hosts.erase(&engine);
  }
}

TEditorObjectHost* EditorObjectHostOf(const TJEngine* engine) {
  std::lock_guard<std::mutex> guard(Hosts().lock);
  const auto it = Hosts().hosts.find(engine);
  return it == Hosts().hosts.end() ? nullptr : it->second;
}

// Binds the active tab's document identity, not its index, so the object follows that document if
// tabs move. With no host, or with an active index out of range, it starts unbound.
TEditorObject::TEditorObject(TJObjectFactory* factory) : TJObject(factory) {
  setClassName("Editor");
  if (TEditorObjectHost* host = Host()) {
    const int active = host->ActiveDocument();
    if (active >= 0 && active < host->DocumentCount()) document_ = host->Document(active).Id;
  }
}

TEditorObject::~TEditorObject() {
  // A script that left an update bracket open must not leave the editor
  // frozen; the document is only touched while it still exists.
  if (TQvEditor* ed = updates_ > 0 ? Editor() : nullptr) {
    while (updates_-- > 0) ed->Lines().EndUpdate();
  }
}

TEditorObjectHost* TEditorObject::Host() const { return EditorObjectHostOf(engine()); }

// Finds the bound document's current index by comparing identities on every call. It gives -1 once
// the document is closed: bound to tab 2 and that tab closed gives -1, even if a new tab 2 exists.
int TEditorObject::TabNo() const {
  TEditorObjectHost* host = Host();
  if (!host || !document_) return -1;
  const int count = host->DocumentCount();
  for (int i = 0; i < count; ++i)
    if (host->DocumentId(i) == document_) return i;
  return -1;
}

// An out-of-range index keeps the current binding instead of unbinding.
void TEditorObject::SetTabNo(int index) {
  TEditorObjectHost* host = Host();
  if (host && index >= 0 && index < host->DocumentCount()) document_ = host->Document(index).Id;
}

// TabNo() >= 0 implies a host was found, so Host() is not null here.
TQvEditor* TEditorObject::Editor() const {
  const int tab = TabNo();
  return tab < 0 ? nullptr : Host()->Document(tab).Editor;
}

std::string TEditorObject::FileName() const {
  const int tab = TabNo();
  return tab < 0 ? std::string() : Host()->Document(tab).FileName;
}

// Reports the mode of the first tab whose file name equals the bound one, so of two tabs showing
// the same file the earlier tab's mode is returned.
int TEditorObject::EditMode() const {
  const int tab = TabNo();
  if (tab < 0) return -1;
  TEditorObjectHost* host = Host();
  const std::string name = host->Document(tab).FileName;
  for (int i = 0; i < host->DocumentCount(); ++i) {
    const TEditorDocument doc = host->Document(i);
    if (doc.FileName == name) return doc.EditMode;
  }
  return -1;
}

void TEditorObject::Focus() {
  if (TQvEditor* ed = Editor()) Host()->FocusEditor(*ed);
}

// Counts only brackets that reached an editor, so EndUpdate and the destructor close exactly
// those.
void TEditorObject::BeginUpdate() {
  if (TQvEditor* ed = Editor()) {
    ed->Lines().BeginUpdate();
    ++updates_;
  }
}

void TEditorObject::EndUpdate() {
  TQvEditor* ed = Editor();
  if (!ed || updates_ == 0) return;  // never close a bracket the script did not open
  --updates_;
  ed->Lines().EndUpdate();
}

// Base members are registered first, then the Editor methods and the property table.
void TEditorObject::RegisterMembers() {
  TJObject::RegisterMembers();
  AddMethods(EditorObjectMethods());
  SetProperties(EditorObjectProperties());
}

}  // namespace qv
