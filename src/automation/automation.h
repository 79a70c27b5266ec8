// Registration of the automation script classes with a script host.
//
// How the main window runs macros with these pieces:
//  - it implements TEditorObjectHost (editor_object.h) over its documents
//    and TWindowHost (window_object.h) over itself, and at its first
//    activation calls RegisterAutomationClasses(host, documents, window)
//    on its TKRS (tree cache off);
//  - it builds the two macro menus from MacroMenuItems (macro_menu.h) after
//    the settings are read and after the settings dialog is confirmed;
//  - a macro item calls MacroToRun, then TMacroRunner::Run (script/
//    macro_runner.h) on the window's thread, with OnOutput, OnInput and
//    OnError going to the output pane and the input form, ProcessEvents
//    processing the window's pending events, and a stop command calling
//    TMacroRunner::Stop;
//  - before its documents or itself go away it stops a running macro and
//    calls UnregisterAutomation.
#pragma once

namespace qv {

class TKestrel;
class TEditorObjectHost;
class TWindowHost;

// Registers `Editor` (over the documents of `documents`), `Window` (over
// `window`) and `BRegExp` with the host; either host may be null for none.
// The main window calls it once, at its first activation, before running
// macros. UnregisterAutomation clears the host's script objects and forgets
// both hosts; the window layer calls it before they go away.
void RegisterAutomationClasses(TKestrel& host, TEditorObjectHost* documents, TWindowHost* window = nullptr);
void UnregisterAutomation(TKestrel& host);

}  // namespace qv
