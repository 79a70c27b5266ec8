// A main window on the offscreen platform with its settings in a temporary
// folder and every question answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "window/document_editor.h"
#include "window/main_window.h"
#include "window/prompts.h"

namespace qv {

// Answers in the order the test queued them; a question with no queued
// answer gets the cautious default (No, Cancel, nothing chosen) and is
// recorded like every other.
class TScriptedPrompts : public TPrompts {
 public:
  // Gives a main window test control over every question the window asks. TScriptedPrompts
  // implements the window's prompt interface: each ask pops the front of its own queue, which the
  // test fills beforehand, and falls back to a cancelling default when that queue is empty.
  // Several asks also record what they were offered. WindowTest makes a temporary root with files,
  // config and state folders, builds the window on config and hands it a fresh TScriptedPrompts,
  // keeping a raw pointer to it. It then offers helpers for paths, file bytes, triggering commands
  // and typing.
  struct TAsked {
    QString Caption;
    QString Text;
    TButtons Buttons;
  };
  // Every Message call is recorded here, answered or not, so tests can check that a message
  // appeared and what it said.
  std::vector<TAsked> asked;
  std::deque<TAnswer> answers;
  std::deque<QStringList> openFiles;
  std::deque<QString> saveFiles;
  std::deque<std::optional<QString>> extensions;
  std::deque<std::optional<TSaveCodeChoice>> saveCodes;
  std::deque<std::optional<QString>> lines;
  // Counts only the open and save file dialogs.
  int dialogs = 0;

  TAnswer Message(QWidget*, const QString& caption, const QString& text, TIcon, TButtons buttons) override {
    asked.push_back({caption, text, buttons});
    if (!answers.empty()) {
      const TAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    // Defaults: Ok for an Ok-only box, No for Yes/No, and Cancel for anything else.
    return buttons == TButtons::Ok ? TAnswer::Ok : buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
  QStringList OpenFiles(QWidget*, const QString&, const QStringList&, bool) override {
    ++dialogs;
    return Take(openFiles, QStringList());
  }
  QString SaveFile(QWidget*, const QString&, const QString&) override {
    ++dialogs;
    return Take(saveFiles, QString());
  }
  std::optional<QString> AskExtension(QWidget*, const QStringList&) override {
    return Take(extensions, std::optional<QString>());
  }
  std::optional<TSaveCodeChoice> AskSaveCode(QWidget*, const TSaveCodeChoice&, bool) override {
    return Take(saveCodes, std::optional<TSaveCodeChoice>());
  }
  std::optional<QString> AskLine(QWidget*, int) override { return Take(lines, std::optional<QString>()); }
  // Accepts the file order unchanged.
  std::optional<QStringList> OrderFiles(QWidget*, const QStringList& files) override { return files; }
  void About(QWidget*, const QString&) override {}
  std::deque<std::optional<TSearchDialogState>> finds;
  std::deque<std::optional<std::pair<TSearchDialogState, TReplaceAction>>> replaces;
  // Both find and replace record their offered state here, in call order.
  std::vector<TSearchDialogState> findOffered;
  std::optional<TSearchDialogState> AskFind(QWidget*, const TSearchDialogState& state) override {
    findOffered.push_back(state);
    return Take(finds, std::optional<TSearchDialogState>());
  }
  std::deque<std::optional<TGrepDialogState>> greps;
  std::optional<TGrepDialogState> AskGrep(QWidget*, const TGrepDialogState&) override {
    return Take(greps, std::optional<TGrepDialogState>());
  }
  std::optional<std::pair<TSearchDialogState, TReplaceAction>> AskReplace(QWidget*,
                                                                         const TSearchDialogState& state) override {
    findOffered.push_back(state);
    return Take(replaces, std::optional<std::pair<TSearchDialogState, TReplaceAction>>());
  }
  std::deque<std::optional<TCommandDialogState>> commands;
  // Holds the state each command dialog opened with, including history and Redirect, for tests to
  // inspect.
  std::vector<TCommandDialogState> commandOffered;
  std::optional<TCommandDialogState> AskCommand(QWidget*, const TCommandDialogState& state,
                                                const std::function<void()>&) override {
    commandOffered.push_back(state);
    return Take(commands, std::optional<TCommandDialogState>());
  }
  std::deque<std::optional<TMailDialogState>> mails;
  std::optional<TMailDialogState> AskMail(QWidget*, const TMailDialogState&) override {
    return Take(mails, std::optional<TMailDialogState>());
  }
  std::deque<std::optional<TSortChoice>> sorts;
  std::vector<std::string> sortOffered;
  std::optional<TSortChoice> AskSort(QWidget*, const std::string& firstLine) override {
    sortOffered.push_back(firstLine);
    return Take(sorts, std::optional<TSortChoice>());
  }
  std::deque<std::optional<QString>> texts;
  std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override {
    return Take(texts, std::optional<QString>());
  }
  // The settings dialogs: the test changes the model as a user would and
  // accepts (model.Accept()), or leaves it unset for "キャンセル".
  std::function<bool(TEnvironment1Model&)> env1;
  std::function<bool(TEnvironment2Model&)> env2;
  std::function<bool(TEditorSettingsModel&)> editorSettings;
  std::function<bool(TEditModes&, const TSettingsLocation&)> deleteModes;
  // An unset function means the dialog was cancelled. A set one returns its own result, which is
  // normally model.Accept().
  bool EditEnvironment1(QWidget*, TEnvironment1Model& model) override { return env1 && env1(model); }
  bool EditEnvironment2(QWidget*, TEnvironment2Model& model) override { return env2 && env2(model); }
  bool EditEditorSettings(QWidget*, TEditorSettingsModel& model) override {
    return editorSettings && editorSettings(model);
  }
  bool DeleteUserModes(QWidget*, TEditModes& modes, const TSettingsLocation& where) override {
    return deleteModes && deleteModes(modes, where);
  }

 private:
  template <class T>
  static T Take(std::deque<T>& queue, T fallback) {
    if (!queue.empty()) {
      fallback = std::move(queue.front());
      queue.pop_front();
    }
    return fallback;
  }};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    // mkdtemp replaces the X characters in place, so the template must be a writable array.
    // canonical resolves links, so File paths match the paths the window reports.
    char pattern[] = "/tmp/qv_window_XXXXXX";
    root_ = std::filesystem::canonical(mkdtemp(pattern)).string();
    std::filesystem::create_directories(root_ + "/files");
    // Recovery journals go to this test's own state folder.
    setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
    Start();
  }
  // The window is destroyed first, while its folders still exist, and then the whole root is
  // removed.
  ~WindowTest() override {
    window_.reset();
    std::filesystem::remove_all(root_);
  }

  // A new window on the same settings folder (the old one is closed first,
  // as at the end of a run).
  void Start() {
    // Resetting first destroys the old window before the new one loads the same config folder.
    window_.reset();
    window_ = std::make_unique<TFormQE2Main>(TSettingsLocation(root_ + "/config"));
    auto prompts = std::make_unique<TScriptedPrompts>();
    // The window takes ownership; prompts_ stays a borrowed pointer until the next Start or the
    // destructor.
    prompts_ = prompts.get();
    window_->SetPrompts(std::move(prompts));
    window_->resize(800, 600);
    window_->show();
    QApplication::processEvents();
  }
  void Restart() {
    // close lets the window finish as at the end of a run before Start replaces it.
    window_->close();
    Start();
  }

  std::string File(const std::string& name) const { return root_ + "/files/" + name; }
  std::string Config(const std::string& name) const { return root_ + "/config/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Trigger(const char* command) {
    QAction* action = window_->Action(command);
    ASSERT_NE(action, nullptr) << command;
    // States are refreshed before the enabled check, so a command enabled by the test's last
    // change is seen. An unknown or disabled command records a fatal failure and skips the
    // trigger.
    window_->RefreshCommandStates();
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
    // One pass of events after the trigger lets queued work from the action run before the test
    // checks.
    QApplication::processEvents();
  }
  TEditor& Active() { return window_->ActiveEditor()->Editor(); }
  // Types plain ASCII at the caret through the widget, as a user does.
  void Type(const char* text) {
    // fromLatin1 maps each byte to one character, so only ASCII text gives the intended keys.
    QTest::keyClicks(window_->ActiveEditor(), QString::fromLatin1(text));
  }

  std::string root_;
  std::unique_ptr<TFormQE2Main> window_;
  TScriptedPrompts* prompts_ = nullptr;
};

}  // namespace qv
