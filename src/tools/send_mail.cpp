#include "tools/send_mail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "textio/atomic_file.h"
#include "textio/unicode.h"
#include "tools/launch.h"

namespace qv {
namespace {

// An address that starts with "-" would be read as an option: it is not a
// mail address, so it is dropped (the client then asks for one).
bool UsableAddress(const std::string& address) { return !address.empty() && address[0] != '-'; }

}  // namespace

std::vector<std::string> TQvSendMail::MailCommand() const {
  std::vector<std::string> argv{"xdg-email", "--utf8"};
  if (UsableAddress(CCAddress)) argv.insert(argv.end(), {"--cc", Cp932ToUtf8(CCAddress)});
  if (UsableAddress(BCCAddress)) argv.insert(argv.end(), {"--bcc", Cp932ToUtf8(BCCAddress)});
  argv.insert(argv.end(), {"--subject", Cp932ToUtf8(Subject)});
  argv.insert(argv.end(), {"--body", Cp932ToUtf8(Body)});
  const std::size_t files = std::min<std::size_t>(AttachFiles.size(), 32);
  for (std::size_t i = 0; i < files; ++i) argv.insert(argv.end(), {"--attach", AttachFiles[i]});
  if (UsableAddress(ToAddress)) argv.push_back(Cp932ToUtf8(ToAddress));
  return argv;
}

bool TQvSendMail::BodyTooLong() const {
  // Every code-page-932 byte becomes at most three UTF-8 bytes: only a body
  // that might be too long is converted to find out.
  if (Body.size() * 3 <= kMaxBodyArgument) return false;
  return Cp932ToUtf8(Body).size() > kMaxBodyArgument;
}

std::string TQvSendMail::MoveBodyToAttachment(const std::string& path, const std::string& note) {
  if (!ReplaceFileAtomically(path, Cp932ToUtf8(Body), 0600)) return std::strerror(errno);
  AttachFiles.insert(AttachFiles.begin(), path);
  Body = note;
  return {};
}

bool TQvSendMail::Send() const { return RunAndWait(MailCommand()) == 0; }

}  // namespace qv
