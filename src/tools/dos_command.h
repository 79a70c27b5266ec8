// TDosCommand runs a console program with its standard input and output
// (standard error joined to output) connected to pipes, reads the output on a
// worker thread, cuts it into lines and hands every line to the owner's
// thread, both through OnNewLine and by appending it to an output list. Lines
// typed by the user can be fed to the program while it runs. A run ends when
// the program exits, when the owner stops it, or when a time limit passes.
//
// Threads: the worker never runs owner code itself. Every event and every
// touch of the output list goes through Post, which must run the given
// function later on the owner's (user-interface) thread; the worker waits
// until it has run. Without Post the events run on the worker thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// What a handed-out text is: a whole line, or the text so far of a line not
// yet ended (the next text replaces it).
enum TOutputType { otEntireLine = 0, otPartialLine = 1 };

// Run states; the error states carry ErrorText.
enum TDosStatus {
  dsNeverStarted = 0,
  dsAllocating = 1,
  dsAllocFailed = 2,
  dsCreatingPipes = 3,
  dsPipeFailed = 4,
  dsStartingProcess = 5,
  dsStartFailed = 6,
  dsRunning = 7,
  dsRunFailed = 8,
  dsEnded = 9,
  dsUserAborted = 10,
  dsTimeout = 11,
};

// The list that receives the output (the output pane's lines).
class TOutputLines {
 public:
  virtual ~TOutputLines() = default;
  virtual void Append(const std::string& text) = 0;
  virtual void ReplaceLast(const std::string& text) = 0;
};

// A plain list of lines, for owners without a pane and for tests.
class TVectorOutputLines : public TOutputLines {
 public:
  void Append(const std::string& text) override { Lines.push_back(text); }
  void ReplaceLast(const std::string& text) override {
    if (Lines.empty()) Lines.push_back(text);
    else Lines.back() = text;
  }
  std::vector<std::string> Lines;
};

class TDosCommand {
 public:
  using TNewLineEvent = std::function<void(TDosCommand& sender, const std::string& newLine,
                                           TOutputType outputType)>;
  using TNotifyEvent = std::function<void(TDosCommand& sender)>;
  using TPost = std::function<void(std::function<void()>)>;
  using TConvert = std::function<std::string(const std::string&)>;

  TDosCommand();
  ~TDosCommand();
  TDosCommand(const TDosCommand&) = delete;
  TDosCommand& operator=(const TDosCommand&) = delete;

  // Program and arguments, split like a shell would split words but without
  // running a shell (no variables, globbing or redirection).
  std::string CommandLine;
  // The folder the program starts in; empty for this process's own.
  std::string Folder;
  bool InputToOutput = false;
  int MaxTimeAfterBeginning = 0;   // seconds; 0 or less = no limit
  int MaxTimeAfterLastOutput = 0;  // seconds; 0 or less = no limit
  TNewLineEvent OnNewLine;
  TNotifyEvent OnTerminated;
  // Runs a function on the owner's thread (see the file comment).
  TPost Post;
  // Turns the program's output bytes into the text handed out, and the text
  // sent to the program into bytes; identity when unset.
  TConvert DecodeOutput;
  TConvert EncodeInput;

  void SetOutputLines(TOutputLines* lines) { outputLines_ = lines; }
  TOutputLines* OutputLines() const { return outputLines_; }

  // Starts a run. Does nothing when CommandLine is empty or a run is going on.
  void Execute();
  // Asks a running program to end: the worker kills it (its whole process
  // group) and the run ends with dsUserAborted.
  void Stop();
  // Queues text for the program's standard input, with a line end (LF) when
  // lineEnd is set. Ignored when no run is going on.
  void SendLine(const std::string& text, bool lineEnd);

  bool Running() const;
  int Status() const;
  int ExitCode() const;
  std::string ErrorText() const;
  // Every text handed out during the current run, whole and partial, in order
  // (kept only with KeepLines; an owner with a list of its own can leave it
  // off and not hold the output twice).
  const std::vector<std::string>& Lines() const { return lines_; }
  bool KeepLines = true;

 private:
  friend class TDosWorker;
  struct Shared;
  struct Run;
  void HandOut(const std::string& text, TOutputType type);
  void Terminated();

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Run> run_;
  TOutputLines* outputLines_ = nullptr;
  std::vector<std::string> lines_;
  bool lastWasPartial_ = false;
};

// Output of a console program as internal text: well-formed UTF-8 (what
// programs on this system print) is converted to code page 932; anything else
// is kept as it is. `replaced`, when given, receives the number of
// characters code page 932 cannot hold (written as "?").
std::string ConsoleOutputToCp932(const std::string& bytes, std::size_t* replaced = nullptr);
// Internal text as the bytes a console program reads (UTF-8).
std::string Cp932ToConsoleInput(const std::string& text);

}  // namespace qv
