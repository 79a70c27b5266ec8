/*
 * Moves search settings between the stored dialog sections and the dialog states, and picks the
 * text a dialog starts with from the editor. The ...StateFrom functions copy stored histories and
 * options into a fresh state. The Store... functions write a confirmed state back, pushing each
 * typed text onto its history through AddToTextHistory. Start is stored only as a top-of-file
 * flag, so ssInSelection reads back as ssFromCaret.
 */
#include "app/find_model.h"

#include "app/history_list.h"
#include "editor/editor.h"
#include "editor/qv_editor.h"
#include "search/text_search.h"

namespace qv {

// A selection counts only when its start and end rows match. An empty selected text falls through
// to the caret word, and an empty word falls through to findString.
std::string InitialSearchText(const TEditor& editor, bool wordFromCaret, const std::string& findString) {
  if (editor.Selected() && editor.SelSr() == editor.SelEr()) {
    std::string selected = editor.SelText();
    if (!selected.empty()) return selected;
  }
  if (wordFromCaret) {
    std::string word = editor.WordString();
    if (!word.empty()) return word;
  }
  return findString;
}

bool SelectionSpansRows(const TEditor& editor) { return editor.Selected() && editor.SelSr() != editor.SelEr(); }

unsigned SearchOptionsOf(const TSearchDialogState& state) {
  unsigned options = 0;
  if (state.MatchCase) options |= qvfoMatchCase;
  // Whole word is dropped under RegExp: with WholeWord, RegExp and MatchCase all set, the result
  // is qvfoMatchCase | qvfoRegexp.
  if (state.WholeWord && !state.RegExp) options |= qvfoWholeWord;
  if (state.RegExp) options |= qvfoRegexp;
  return options;
}

TSearchDialogState FindStateFrom(const TFindDialogInfo& info) {
  TSearchDialogState s;
  // Only the history is filled here; Find stays empty in the returned state.
  s.FindHistory = info.FindString;
  s.MatchCase = info.MatchCase;
  s.WholeWord = info.WholeWord;
  s.RegExp = info.RegExp;
  s.Start = info.TopOfFile ? ssFromTop : ssFromCaret;
  return s;
}

TSearchDialogState ReplaceStateFrom(const TReplaceDialogInfo& info) {
  TSearchDialogState s;
  s.FindHistory = info.FindString;
  s.ReplaceHistory = info.ReplaceString;
  s.MatchCase = info.MatchCase;
  s.WholeWord = info.WholeWord;
  s.RegExp = info.RegExp;
  s.Start = info.TopOfFile ? ssFromTop : ssFromCaret;
  return s;
}

void StoreFindState(TFindDialogInfo& info, const TSearchDialogState& state, int max) {
  // Clearing comes before the add, so a cleared history ends holding just the confirmed text. If
  // that text is rejected (blank, tab or line break), the history stays empty.
  if (state.ClearHistory) info.FindString.clear();
  AddToTextHistory(info.FindString, state.Find, max);
  info.MatchCase = state.MatchCase;
  info.WholeWord = state.WholeWord;
  info.RegExp = state.RegExp;
  info.TopOfFile = state.Start == ssFromTop;
}

void StoreReplaceState(TReplaceDialogInfo& info, const TSearchDialogState& state, int findMax, int replaceMax) {
  // Both histories are cleared together, whichever of the two texts changed.
  if (state.ClearHistory) {
    info.FindString.clear();
    info.ReplaceString.clear();
  }
  AddToTextHistory(info.FindString, state.Find, findMax);
  AddToTextHistory(info.ReplaceString, state.Replace, replaceMax);
  info.MatchCase = state.MatchCase;
  info.WholeWord = state.WholeWord;
  info.RegExp = state.RegExp;
  info.TopOfFile = state.Start == ssFromTop;
}

TGrepDialogState GrepStateFrom(const TGrepDialogInfo& info, const std::string& text) {
  TGrepDialogState s;
  s.Text = text;
  s.TextHistory = info.GrepString;
  s.FolderHistory = info.GrepDir;
  s.MaskHistory = info.GrepMask;
  // Folder and Mask start from the newest history entry; with an empty history they stay empty.
  if (!info.GrepDir.empty()) s.Folder = info.GrepDir.front();
  if (!info.GrepMask.empty()) s.Mask = info.GrepMask.front();
  s.MatchCase = info.MatchCase;
  s.SubDirectory = info.SubDirectory;
  return s;
}

void StoreGrepState(TGrepDialogInfo& info, const TGrepDialogState& state) {
  // Each grep history is cut to 32 entries, independent of the limits callers pass to the find and
  // replace stores.
  constexpr int kMax = 32;
  AddToTextHistory(info.GrepString, state.Text, kMax);
  AddToTextHistory(info.GrepDir, state.Folder, kMax);
  AddToTextHistory(info.GrepMask, state.Mask, kMax);
  info.MatchCase = state.MatchCase;
  info.SubDirectory = state.SubDirectory;
}

}  // namespace qv
