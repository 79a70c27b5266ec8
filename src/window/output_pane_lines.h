// The output pane's line list as the console runner fills it.
#pragma once

#include <algorithm>
#include <deque>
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
  static constexpr std::size_t kSlice = 8192;

  // Moves what came in into the pane; false when nothing had come.
  bool FlushInto(TEditor& pane) {
    if (Empty()) return false;
    TEditorStrings& lines = pane.Lines();
    lines.BeginUpdate();
    if (replaceLast_ && lines.Count() > 0) lines.Put(lines.Count() - 1, replacement_);
    else if (replaceLast_) lines.Add(replacement_);
    // One insertion for a batch: the splitter has cut the lines at every
    // line break, so joining them with CR LF gives them back as rows. A
    // flood is moved in slices, so that the window's thread gets back to
    // its events between them (More says whether some are left).
    const std::size_t count = std::min(pending_.size(), kSlice);
    if (count > 0) {
      std::string joined;
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) joined += "\r\n";
        joined += pending_[i];
      }
      lines.Add(joined);
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    lines.EndUpdate();
    replaceLast_ = false;
    replacement_.clear();
    pane.ClearUndo();  // the pane keeps no undo history of output
    return true;
  }

 private:
  std::function<void()> schedule_;
  std::deque<std::string> pending_;
  bool replaceLast_ = false;
  std::string replacement_;
};

}  // namespace qv
