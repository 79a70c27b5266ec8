#include "tools/send_mail.h"

#include <algorithm>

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

bool TQvSendMail::Send() const { return RunAndWait(MailCommand()) == 0; }

}  // namespace qv
