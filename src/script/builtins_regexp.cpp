// RegExp objects over the Oniguruma library (Perl syntax, Shift_JIS bytes).
#include <oniguruma.h>

#include <mutex>

#include "builtins.h"
#include "exceptions.h"
#include "operators.h"

namespace qv {

namespace {

void InitOnig() {
  static std::once_flag once;
  std::call_once(once, [] {
    OnigEncoding encs[] = {ONIG_ENCODING_SJIS};
    onig_initialize(encs, 1);
  });
}

}  // namespace

struct TJRegExpMatcher {
  regex_t* re = nullptr;
  std::string source;
  std::string flags;
  bool global = false;
  int index = -1;
  int lastIndex = -1;
  std::vector<std::string> groups;
  std::string input;

  ~TJRegExpMatcher() { Free(); }
  void Free() {
    if (re) onig_free(re);
    re = nullptr;
  }
  void ClearState() {
    index = lastIndex = -1;
    groups.clear();
  }
};

TJRegExpObject::TJRegExpObject(TJObjectFactory* factory)
    : TJObject(factory), matcher_(std::make_unique<TJRegExpMatcher>()) {
  setClassName("RegExp");
}

TJRegExpObject::~TJRegExpObject() = default;

void TJRegExpObject::Compile(std::string_view pattern, std::string_view flags) {
  InitOnig();
  TJRegExpMatcher& m = *matcher_;
  m.Free();
  m.ClearState();
  m.source.assign(pattern);
  m.flags.assign(flags);
  m.global = flags.find('g') != std::string_view::npos;
  OnigOptionType options = ONIG_OPTION_NONE;
  if (flags.find('i') != std::string_view::npos) options |= ONIG_OPTION_IGNORECASE;
  if (flags.find('m') != std::string_view::npos) options |= ONIG_OPTION_NEGATE_SINGLELINE;
  if (flags.find('s') != std::string_view::npos) options |= ONIG_OPTION_MULTILINE;
  if (flags.find('x') != std::string_view::npos) options |= ONIG_OPTION_EXTEND;
  OnigErrorInfo info;
  const auto* p = reinterpret_cast<const OnigUChar*>(pattern.data());
  const int rc = onig_new(&m.re, p, p + pattern.size(), options, ONIG_ENCODING_SJIS, ONIG_SYNTAX_PERL, &info);
  if (rc != ONIG_NORMAL) {
    m.re = nullptr;
    OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
    onig_error_code_to_str(buf, rc, &info);
    throw EJThrow("ERegExpError", std::string(reinterpret_cast<char*>(buf)));
  }
}

bool TJRegExpObject::Exec(const std::string& input, int start) {
  TJRegExpMatcher& m = *matcher_;
  m.ClearState();
  if (!m.re || start < 0 || static_cast<size_t>(start) > input.size()) return false;
  OnigRegion* region = onig_region_new();
  const auto* s = reinterpret_cast<const OnigUChar*>(input.data());
  const auto* end = s + input.size();
  OnigMatchParam* param = onig_new_match_param();
  onig_initialize_match_param(param);
  onig_set_retry_limit_in_match_of_match_param(param, 10000000);
  const int r = onig_search_with_param(m.re, s, end, s + start, end, region, ONIG_OPTION_NONE, param);
  onig_free_match_param(param);
  const bool found = r >= 0;
  if (found) {
    m.index = region->beg[0];
    m.lastIndex = region->end[0];
    for (int i = 0; i < region->num_regs && i < 15; ++i) {
      if (region->beg[i] == ONIG_REGION_NOTPOS) {
        m.groups.emplace_back();
      } else {
        m.groups.emplace_back(input.substr(static_cast<size_t>(region->beg[i]),
                                           static_cast<size_t>(region->end[i] - region->beg[i])));
      }
    }
  }
  onig_region_free(region, 1);
  return found;
}

bool TJRegExpObject::Test(const std::string& input) {
  for (int i = 0; i <= 9; ++i) members().set("$" + std::to_string(i), TJValue::String(std::string()));
  matcher_->input = input;
  const bool found = Exec(input, 0);
  const auto& g = matcher_->groups;
  for (size_t i = 0; i < g.size() && i <= 9; ++i) members().set("$" + std::to_string(i), TJValue::String(g[i]));
  return found;
}

const std::vector<std::string>& TJRegExpObject::groups() const { return matcher_->groups; }
int TJRegExpObject::index() const { return matcher_->index; }
int TJRegExpObject::lastIndex() const { return matcher_->lastIndex; }
bool TJRegExpObject::global() const { return matcher_->global; }

std::string TJRegExpObject::ToString(const TJValue*) { return "/" + matcher_->source + "/" + matcher_->flags; }

namespace {

TJRegExpObject& Self(TJObject& o) { return static_cast<TJRegExpObject&>(o); }

void MTest(TJObject& self, const TJValueList& args, TJValue& result) {
  result = TJValue::Bool(Self(self).Test(ToString(args.at(0))));
}

void MExec(TJObject& self, const TJValueList& args, TJValue& result) {
  TJRegExpObject& re = Self(self);
  const std::string input = ToString(args.at(0));
  std::vector<std::string> matches;
  bool found = re.Test(input);
  while (found) {
    matches.push_back(re.groups().empty() ? std::string() : re.groups()[0]);
    if (!re.global()) break;
    const int next = re.lastIndex() > re.index() ? re.lastIndex() : re.lastIndex() + 1;
    if (next > static_cast<int>(input.size())) break;
    std::vector<std::string> saved = re.groups();
    found = re.Exec(input, next);
    if (found)
      for (size_t i = 0; i < re.groups().size() && i <= 9; ++i)
        self.members().set("$" + std::to_string(i), TJValue::String(re.groups()[i]));
  }
  if (matches.empty()) {
    result = TJValue::Null();
    return;
  }
  result = TJMakeStringArray(*self.factory(), matches);
}

void MCompile(TJObject& self, const TJValueList& args, TJValue& result) {
  Self(self).Compile(ToString(args.at(0)), args.count() >= 2 ? ToString(args[1]) : std::string());
  result = TJValue::Object(&self);
}

TJValue GetIndex(TJObject& self) { return TJValue::Integer(Self(self).index()); }
TJValue GetLastIndex(TJObject& self) { return TJValue::Integer(Self(self).lastIndex()); }
TJValue GetGlobal(TJObject& self) { return TJValue::Bool(Self(self).global()); }

}  // namespace

void TJRegExpObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{{"test", MTest}, {"exec", MExec}, {"compile", MCompile}};
  static const TJPropertyTable props{{"index", GetIndex, nullptr}, {"lastIndex", GetLastIndex, nullptr}, {"global", GetGlobal, nullptr}};
  AddMethods(methods);
  SetProperties(props);
  for (int i = 0; i <= 9; ++i) members().set("$" + std::to_string(i), TJValue::String(std::string()));
}

void TJRegExpObject::Construct(const TJValueList& args) {
  if (args.empty()) return;
  if (args[0].kind() == vtRegExp) {
    Compile(args[0].str(), args.count() >= 2 ? qv::ToString(args[1]) : std::string(args[0].regexpFlags()));
    return;
  }
  Compile(qv::ToString(args[0]), args.count() >= 2 ? qv::ToString(args[1]) : std::string());
}

void TJRegExpObject::Reset() {
  TJObject::Reset();
  matcher_->Free();
  matcher_->ClearState();
}

void TJRegExpObject::GetMember(std::string_view name, bool asKey, TJValue& out, const TJValueList* args) {
  TJObject::GetMember(name, asKey, out, args);
}

}  // namespace qv
