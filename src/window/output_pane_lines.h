// The output pane's line list as the console runner fills it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_strings.h"
#include "tools/dos_command.h"

namespace qv {

// The output pane's line list as the runner sees it. Lines are collected
// and moved into the pane's editor a few times a second in one update, so a
// command printing hundreds of thousands of lines never floods the window
// with one repaint per line.
class TOutputPaneLines : public TOutputLines {
 public:
  explicit TOutputPaneLines(std::function<void()> schedule) : schedule_(std::move(schedule)) {}

  void Append(const std::string& text) override {
    pending_.push_back(text);
    schedule_();
  }
  void ReplaceLast(const std::string& text) override {
    if (!pending_.empty()) {
      pending_.back() = text;
    } else {
      replaceLast_ = true;
      replacement_ = text;
    }
    schedule_();
  }
  bool Empty() const { return pending_.empty() && !replaceLast_; }

  // Moves what came in into the pane; false when nothing had come.
  bool FlushInto(TEditor& pane) {
    if (Empty()) return false;
    TEditorStrings& lines = pane.Lines();
    lines.BeginUpdate();
    if (replaceLast_ && lines.Count() > 0) lines.Put(lines.Count() - 1, replacement_);
    else if (replaceLast_) lines.Add(replacement_);
    for (const std::string& line : pending_) lines.Add(line);
    lines.EndUpdate();
    pending_.clear();
    replaceLast_ = false;
    replacement_.clear();
    pane.ClearUndo();  // the pane keeps no undo history of output
    return true;
  }

 private:
  std::function<void()> schedule_;
  std::vector<std::string> pending_;
  bool replaceLast_ = false;
  std::string replacement_;
};

}  // namespace qv
