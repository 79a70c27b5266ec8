// Registration of the script extension classes: files and folders, line
// lists and byte buffers, system objects, and the names of the network, COM,
// DLL-call, check-list and window-control classes (which answer with a clear
// error on this system).
#pragma once

namespace qv {

class TJEngine;

// Registers every extension class with the engine, in catalogue order. Call
// once per engine, after the built-in classes.
void RegisterExtensionClasses(TJEngine& engine);

}  // namespace qv
