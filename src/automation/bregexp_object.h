// The script object `BRegExp`: the editor's regular-expression library for
// macros, with its Perl-style commands (m/.../, s/.../.../, tr/.../.../) on
// code-page-932 byte strings. Errors of the library and state errors ("no
// match pos", ...) are raised as EBRegExpError, which no script catch
// clause receives: they end the macro and reach the host.
#pragma once

#include <string>

#include "script/object.h"
#include "search/bregexp.h"

namespace qv {

class TBRegExpObject : public TJObject {
 public:
  explicit TBRegExpObject(TJObjectFactory* factory);
  void RegisterMembers() override;

  TBRegExp& Wrapper() { return regexp_; }
  std::string& Subject() { return subject_; }
  int substResult = 0;
  int transResult = 0;

 private:
  TBRegExp regexp_;
  std::string subject_;  // text of the last operation (its result after s/// or tr///)
};

}  // namespace qv
