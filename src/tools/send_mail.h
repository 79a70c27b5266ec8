// TQvSendMail hands a message to the desktop's mail client (xdg-email), which
// shows its compose window; this program neither speaks a mail protocol nor
// encodes headers.
#pragma once

#include <string>
#include <vector>

namespace qv {

class TQvSendMail {
 public:
  // Texts are code-page-932 (internal) text; file paths are file-system bytes.
  std::string ToName, ToAddress;
  std::string CCName, CCAddress;
  std::string BCCName, BCCAddress;
  std::string FromName, FromAddress;
  std::string Subject;
  std::string Body;
  std::vector<std::string> AttachFiles;  // at most the first 32 are passed
  bool ShowDialog = false;

  // Runs the mail client; true when it accepted the message.
  bool Send() const;
  // The command Send runs (the client's argument list), for checking.
  std::vector<std::string> MailCommand() const;

  // One argument of a command line holds at most 128 KiB on this system, and
  // the body goes to the client as one argument: a body longer than this (in
  // UTF-8) has to travel as an attachment instead.
  static constexpr std::size_t kMaxBodyArgument = 120 * 1024;
  bool BodyTooLong() const;
  // Writes the body (UTF-8) to the file `path`, attaches it and makes `note`
  // the body. Returns an empty text, or why the file could not be written
  // (nothing is changed then).
  std::string MoveBodyToAttachment(const std::string& path, const std::string& note);
};

}  // namespace qv
