#include "automation/automation.h"

#include "automation/bregexp_object.h"
#include "automation/editor_object.h"
#include "automation/window_object.h"
#include "script/factory.h"
#include "script/host.h"

namespace qv {

void RegisterAutomationClasses(TKestrel& host, TEditorObjectHost* documents, TWindowHost* window) {
  BindEditorObjectHost(host.Engine(), documents);
  BindWindowObjectHost(host.Engine(), window);
  host.RegisterClass("Editor", &TJCreateInstance<TEditorObject>, true,
                     TJInstanceTime::kModuleStart);  // bound to the tab active as the module starts
  host.RegisterClass("Window", &TJCreateInstance<TWindowObject>);
  host.RegisterClass("BRegExp", &TJCreateInstance<TBRegExpObject>);
}

void UnregisterAutomation(TKestrel& host) {
  // Objects of the last run go first, while their documents can still be
  // reached (they close update brackets a script left open).
  host.Clear();
  BindEditorObjectHost(host.Engine(), nullptr);
  BindWindowObjectHost(host.Engine(), nullptr);
}

}  // namespace qv
