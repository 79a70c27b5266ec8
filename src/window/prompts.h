// Every question, message and file dialog of the main window goes through
// TPrompts, so that tests (and the end-to-end echo mode) answer them without
// a display. TQtPrompts is the real one: message boxes, file dialogs and the
// window's small dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/find_model.h"
#include "app/settings_dialog_model.h"
#include "app/tools_model.h"

class QWidget;

namespace qv {

enum class TAnswer { Ok, Yes, No, Cancel, All };
enum class TIcon { Information, Warning, Error, Question };
enum class TButtons { Ok, YesNo, YesNoCancel, YesNoCancelAll };

// The "ソート" dialog's choice: the key's 0-based byte position and length
// in the lines, and the order.
struct TSortChoice {
  int Pos = 0;
  int Len = 0;
  bool Descending = false;
};

// What the replace dialog was confirmed with.
enum class TReplaceAction { OneByOne, All };

// The choice of "文字/改行コード指定保存": a text code (1, 2, 3, 10 to 13), a
// line end (1 CR LF, 2 CR, 3 LF) and whether to save under a new name.
struct TSaveCodeChoice {
  int TextCode = 1;
  int RetCode = 1;
  bool SaveAs = false;
};

class TPrompts {
 public:
  virtual ~TPrompts() = default;

  // A message box; the answer is Ok for TButtons::Ok.
  virtual TAnswer Message(QWidget* parent, const QString& caption, const QString& text, TIcon icon,
                          TButtons buttons) = 0;
  // The open dialog: the chosen files (absolute paths), empty when cancelled.
  virtual QStringList OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters,
                                bool many) = 0;
  // The save dialog (asks before overwriting, requires an existing folder):
  // the chosen path, empty when cancelled.
  virtual QString SaveFile(QWidget* parent, const QString& caption, const QString& initialPath) = 0;
  // "ファイル拡張子の指定": the typed extension, nothing when cancelled.
  virtual std::optional<QString> AskExtension(QWidget* parent, const QStringList& known) = 0;
  // "文字/改行コード指定保存".
  virtual std::optional<TSaveCodeChoice> AskSaveCode(QWidget* parent, const TSaveCodeChoice& initial,
                                                     bool readOnly) = 0;
  // "指定行": the typed line number text, nothing when cancelled.
  virtual std::optional<QString> AskLine(QWidget* parent, int currentLine) = 0;
  // "ファイル挿入": the files in the order chosen, nothing when cancelled.
  virtual std::optional<QStringList> OrderFiles(QWidget* parent, const QStringList& files) = 0;
  // The about box.
  virtual void About(QWidget* parent, const QString& text) = 0;
  // "検索": the confirmed choices (the text is never empty), nothing when
  // cancelled.
  virtual std::optional<TSearchDialogState> AskFind(QWidget* parent, const TSearchDialogState& state) = 0;
  // "置換": the confirmed choices and which button, nothing when cancelled.
  virtual std::optional<std::pair<TSearchDialogState, TReplaceAction>> AskReplace(
      QWidget* parent, const TSearchDialogState& state) = 0;
  // "GREP": the confirmed choices (no field empty), nothing when cancelled.
  virtual std::optional<TGrepDialogState> AskGrep(QWidget* parent, const TGrepDialogState& state) = 0;
  // "コマンド実行": the confirmed choices (the command is never empty),
  // nothing when cancelled. "履歴消去(&X)" empties the shown history and calls
  // `clearHistory` at once.
  // (Answered as cancelled unless a prompter says otherwise.)
  virtual std::optional<TCommandDialogState> AskCommand(QWidget* parent, const TCommandDialogState& state,
                                                        const std::function<void()>& clearHistory);
  // "メール送信": the address and subject typed, nothing when cancelled.
  virtual std::optional<TMailDialogState> AskMail(QWidget* parent, const TMailDialogState& state);
  // "ソート": the key marked in `firstLine` (code page 932), nothing when
  // cancelled.
  virtual std::optional<TSortChoice> AskSort(QWidget* parent, const std::string& firstLine);
  // A line of text (a macro's input or prompt): nothing when cancelled.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                         const QString& initial = {});
  // The settings dialogs: true when the user accepted and the model has
  // written the files (cancelled unless a prompter says otherwise).
  virtual bool EditEnvironment1(QWidget* parent, TEnvironment1Model& model);
  virtual bool EditEnvironment2(QWidget* parent, TEnvironment2Model& model);
  virtual bool EditEditorSettings(QWidget* parent, TEditorSettingsModel& model);
  virtual bool DeleteUserModes(QWidget* parent, TEditModes& modes, const TSettingsLocation& where);
};

class TQtPrompts : public TPrompts {
 public:
  TAnswer Message(QWidget* parent, const QString& caption, const QString& text, TIcon icon,
                  TButtons buttons) override;
  QStringList OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters,
                        bool many) override;
  QString SaveFile(QWidget* parent, const QString& caption, const QString& initialPath) override;
  std::optional<QString> AskExtension(QWidget* parent, const QStringList& known) override;
  std::optional<TSaveCodeChoice> AskSaveCode(QWidget* parent, const TSaveCodeChoice& initial,
                                             bool readOnly) override;
  std::optional<QString> AskLine(QWidget* parent, int currentLine) override;
  std::optional<QStringList> OrderFiles(QWidget* parent, const QStringList& files) override;
  void About(QWidget* parent, const QString& text) override;
  std::optional<TSearchDialogState> AskFind(QWidget* parent, const TSearchDialogState& state) override;
  std::optional<std::pair<TSearchDialogState, TReplaceAction>> AskReplace(
      QWidget* parent, const TSearchDialogState& state) override;
  std::optional<TGrepDialogState> AskGrep(QWidget* parent, const TGrepDialogState& state) override;
  std::optional<TCommandDialogState> AskCommand(QWidget* parent, const TCommandDialogState& state,
                                                const std::function<void()>& clearHistory) override;
  std::optional<TMailDialogState> AskMail(QWidget* parent, const TMailDialogState& state) override;
  std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                 const QString& initial) override;
  std::optional<TSortChoice> AskSort(QWidget* parent, const std::string& firstLine) override;
  bool EditEnvironment1(QWidget* parent, TEnvironment1Model& model) override;
  bool EditEnvironment2(QWidget* parent, TEnvironment2Model& model) override;
  bool EditEditorSettings(QWidget* parent, TEditorSettingsModel& model) override;
  bool DeleteUserModes(QWidget* parent, TEditModes& modes, const TSettingsLocation& where) override;
};

}  // namespace qv
