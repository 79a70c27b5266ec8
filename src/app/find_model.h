// What the find and replace dialogs start with and hand back, and the rules
// around them: the text a dialog starts with, the options as the editor's
// bits, and the histories kept in the settings file's "Find" and "Replace"
// sections. Texts are code page 932.
#pragma once

#include <string>
#include <vector>

#include "app/settings_lists.h"

namespace qv {

class TEditor;

enum TSearchStart : int { ssFromCaret = 0, ssFromTop = 1, ssInSelection = 2 };

struct TSearchDialogState {
  std::string Find;
  std::string Replace;
  bool MatchCase = false;
  bool WholeWord = false;
  bool RegExp = false;
  TSearchStart Start = ssFromCaret;
  std::vector<std::string> FindHistory;
  std::vector<std::string> ReplaceHistory;
  bool ClearHistory = false;  // "履歴消去" was pressed
  bool HasSelection = false;  // "選択した範囲" can be chosen
};

// The text a dialog starts with: the selection when it lies within one row
// and is not empty, else the word at the caret with `wordFromCaret`, else
// the document's own search text.
std::string InitialSearchText(const TEditor& editor, bool wordFromCaret, const std::string& findString);
// True when the selection covers more than one row (the replace dialog then
// starts on "選択した範囲").
bool SelectionSpansRows(const TEditor& editor);
// qvfoMatchCase | qvfoWholeWord | qvfoRegexp of the state.
unsigned SearchOptionsOf(const TSearchDialogState& state);

// The grep dialog: texts are code page 932 except the folder and the masks
// (file-system names).
struct TGrepDialogState {
  std::string Text;
  std::string Folder;
  std::string Mask;
  bool MatchCase = false;
  bool SubDirectory = false;
  std::vector<std::string> TextHistory;
  std::vector<std::string> FolderHistory;
  std::vector<std::string> MaskHistory;
};
// The dialog's start: the histories and options of section "Grep", the
// first folder and mask of the histories, and `text`.
TGrepDialogState GrepStateFrom(const TGrepDialogInfo& info, const std::string& text);
// A confirmed dialog: options, and each text at the top of its history
// (at most 32 entries).
void StoreGrepState(TGrepDialogInfo& info, const TGrepDialogState& state);

// The dialogs' sections of the settings file.
TSearchDialogState FindStateFrom(const TFindDialogInfo& info);
TSearchDialogState ReplaceStateFrom(const TReplaceDialogInfo& info);
// A confirmed dialog: its choices and its texts at the top of the histories
// (cut to `max`); a cleared history stays empty but for the confirmed text.
void StoreFindState(TFindDialogInfo& info, const TSearchDialogState& state, int max);
void StoreReplaceState(TReplaceDialogInfo& info, const TSearchDialogState& state, int findMax, int replaceMax);

}  // namespace qv
