// Registration of the automation script classes with a script host.
#pragma once

namespace qv {

class TKestrel;
class TEditorObjectHost;

// Registers `Editor` (over the documents of `documents`, which may be null
// for none) and `BRegExp` with the host. Call once, before running scripts.
// UnregisterAutomation clears the host's script objects and forgets
// `documents`; the window layer calls it before `documents` goes away.
void RegisterAutomationClasses(TKestrel& host, TEditorObjectHost* documents);
void UnregisterAutomation(TKestrel& host);

}  // namespace qv
