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
};

}  // namespace qv
