// Showing files in editors: reading a file into an editor with its character
// code detected, choosing the lexer by the file's extension, and a simple
// window with one editor per file. The main window's document tabs replace
// the window later; FountainFor stays.
#pragma once

#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "highlight/editor_fountain.h"
#include "textio/text_file.h"

namespace qv {

class TEditorWidget;

// The language lexers in the order their extensions are tried (so ".cgi" is
// Perl): C/C++, Delphi, Java, Perl, Ruby, Python, VBScript, JScript, HTML,
// PL/SQL.
std::vector<std::unique_ptr<TFountain>> MakeLanguageFountains();

// The first language lexer whose extensions hold the file's extension
// (letter case ignored), the generic one otherwise.
TFountain* FountainFor(const std::string& path, const std::vector<std::unique_ptr<TFountain>>& languages,
                       TEditorFountain& generic);

// One editor per file, each on a tab named after its file.
class TEditorFilesWindow : public QTabWidget {
  Q_OBJECT

 public:
  explicit TEditorFilesWindow(QWidget* parent = nullptr);
  ~TEditorFilesWindow() override;

  // Opens every file in an editor of its own; a file that cannot be read is
  // reported through OnError and skipped. Returns the number opened.
  int OpenFiles(const std::vector<std::string>& files);
  TEditorWidget* EditorAt(int index) const;

  // Told the message for a file that could not be read, or whose characters
  // could not all be converted. Without a handler a message box shows it.
  std::function<void(const std::string& message)> OnError;

 private:
  void Report(const std::string& message);
  bool AskShiftJis();

  std::vector<std::unique_ptr<TFountain>> languages_ = MakeLanguageFountains();
  TEditorFountain generic_;
};

// Creates and shows a window holding an editor for each file; returns it
// (owned by parent, or to be deleted by the caller when parent is null).
TEditorFilesWindow* OpenEditorWindowsFor(const std::vector<std::string>& files,
                                         QWidget* parent = nullptr);

}  // namespace qv
