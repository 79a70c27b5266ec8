/*
 * Splits a line into words in one left-to-right pass, appending characters to the current word
 * until a blank ends it; quotes and backslashes only change how the following characters are
 * copied. An error such as an unclosed quote stops the scan and empties Words, so a caller gets
 * every word or none.
 */
#include "tools/command_args.h"

namespace qv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EscapableInDoubleQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

class Splitter {
 public:
  explicit Splitter(std::string_view line) : s_(line) {}

  TCommandArgs Run() {
    while (i_ < s_.size() && out_.Error.empty()) {
      if (IsBlank(s_[i_])) {
        EndWord();
        ++i_;
        continue;
      }
      // inWord_ is set even when a quote adds no characters, so '' yields an empty word.
      inWord_ = true;
      Step();
    }
    if (out_.Error.empty()) EndWord();
    else out_.Words.clear();
    return out_;
  }

 private:
  void Step() {
    const char c = s_[i_++];
    // A backslash that ends the line is kept as itself, since no byte follows it.
    if (c == '\'') SingleQuoted();
    else if (c == '"') DoubleQuoted();
    else if (c == '\\' && i_ < s_.size()) word_ += s_[i_++];
    else word_ += c;
  }

  void SingleQuoted() {
    const std::size_t end = s_.find('\'', i_);
    if (end == std::string_view::npos) return Fail("unterminated single quote");
    word_.append(s_.substr(i_, end - i_));
    i_ = end + 1;
  }

  void DoubleQuoted() {
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\' && i_ + 1 < s_.size() && EscapableInDoubleQuotes(s_[i_ + 1])) ++i_;
      word_ += s_[i_++];
    }
    if (i_ >= s_.size()) return Fail("unterminated double quote");
    ++i_;
  }

  void EndWord() {
    if (inWord_) out_.Words.push_back(std::move(word_));
    word_.clear();
    inWord_ = false;
  }

  void Fail(const char* why) { out_.Error = why; }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string word_;
  bool inWord_ = false;
  TCommandArgs out_;
};

}  // namespace

TCommandArgs SplitCommandArgs(std::string_view line) { return Splitter(line).Run(); }

}  // namespace qv
