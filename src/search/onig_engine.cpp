#include "onig_engine.h"

#include <dlfcn.h>

#include <string>

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

// Every engine function the layer calls (onig_ + name).
#define QV_ONIG_FUNCTIONS(X)                                                             \
  X(initialize) X(error_code_to_str) X(new) X(free) X(number_of_captures)                \
  X(name_to_backref_number) X(region_new) X(region_free) X(search_with_param)             \
  X(new_match_param) X(free_match_param) X(initialize_match_param)                        \
  X(set_retry_limit_in_match_of_match_param) X(set_retry_limit_in_search_of_match_param)  \
  X(set_match_stack_limit_size_of_match_param)

// The engine's entry points and the two data objects behind ONIG_ENCODING_SJIS
// and ONIG_SYNTAX_PERL_NG, or why they could not be had.
struct OnigApi {
#define QV_ONIG_FIELD(name) decltype(&::onig_##name) onig_##name = nullptr;
  QV_ONIG_FUNCTIONS(QV_ONIG_FIELD)
#undef QV_ONIG_FIELD
  OnigEncoding sjis = nullptr;
  OnigSyntaxType* perlNg = nullptr;
  std::string error;  // empty when everything above was found
};

template <typename T>
bool Resolve(void* lib, const char* name, T& out) {
  dlerror();
  out = reinterpret_cast<T>(dlsym(lib, name));
  return out != nullptr;
}

// Loads the library and resolves every entry point; on failure only `error`
// is set (the loader's message) and the library is let go again.
OnigApi Load(const char* soname) {
  OnigApi api;
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    api.error = why ? why : std::string("cannot load ") + soname;
    return api;
  }
  bool ok = true;
#define QV_ONIG_RESOLVE(name) ok = ok && Resolve(lib, "onig_" #name, api.onig_##name);
  QV_ONIG_FUNCTIONS(QV_ONIG_RESOLVE)
#undef QV_ONIG_RESOLVE
  ok = ok && Resolve(lib, "OnigEncodingSJIS", api.sjis) &&
       Resolve(lib, "OnigSyntaxPerl_NG", api.perlNg);
  if (!ok) {
    const char* why = dlerror();
    api = OnigApi{};
    api.error = why ? why : std::string(soname) + ": an entry point is missing";
    dlclose(lib);
    return api;
  }
  // Initialised once per process and never ended: onig_end() would free
  // every compiled pattern still owned by a wrapper.
  OnigEncoding encodings[] = {api.sjis};
  api.onig_initialize(encodings, 1);
  return api;
}

// The process's one attempt to load the engine (QV_ONIG_SONAME, the library
// the build found), made on first use. A failure is kept, so every later
// compile reports it without trying again. Never destroyed: patterns held by
// objects that outlive it are still freed through it at exit.
const OnigApi& Api() {
  static const OnigApi& api = *new OnigApi(Load(QV_ONIG_SONAME));
  return api;
}

// The loaded engine; throws when it is not available.
const OnigApi& Engine() {
  const OnigApi& api = Api();
  if (!api.error.empty())
    throw EBRegExpError("regular expressions are not available: " + api.error);
  return api;
}

std::string ErrorText(int code, OnigErrorInfo* info) {
  OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
  const OnigApi& api = Api();
  int n = info ? api.onig_error_code_to_str(buf, code, info) : api.onig_error_code_to_str(buf, code);
  return std::string(reinterpret_cast<const char*>(buf), n > 0 ? static_cast<std::size_t>(n) : 0);
}

const OnigUChar* Bytes(std::string_view s) { return reinterpret_cast<const OnigUChar*>(s.data()); }

bool IsBrokenLead(std::string_view text, std::size_t i) {
  return i + 1 >= text.size() || !IsTrailByte(static_cast<unsigned char>(text[i + 1]));
}

// Bounds for one search. A pattern that backtracks exponentially on a row
// runs into the retry limit within a fraction of a second; ordinary patterns
// on very long texts get room in proportion to the text.
constexpr unsigned long kRetriesPerMatch = 10'000'000;
constexpr unsigned long kRetriesPerSearchBase = 50'000'000;
constexpr unsigned long kRetriesPerSearchPerByte = 64;
constexpr unsigned int kStackBase = 4'000'000;
constexpr unsigned int kStackMax = 400'000'000;

struct MatchParamFree {
  void operator()(OnigMatchParam* p) const { Api().onig_free_match_param(p); }
};

// One match parameter block per thread, re-armed for every search (the
// engine's global limits would affect every thread).
OnigMatchParam* BoundedParam(std::size_t length) {
  const OnigApi& api = Api();
  thread_local std::unique_ptr<OnigMatchParam, MatchParamFree> param = [&api] {
    std::unique_ptr<OnigMatchParam, MatchParamFree> p(api.onig_new_match_param());
    if (p) api.onig_initialize_match_param(p.get());
    return p;
  }();
  if (!param) throw EBRegExpError("out of memory");
  api.onig_set_retry_limit_in_match_of_match_param(param.get(), kRetriesPerMatch);
  api.onig_set_retry_limit_in_search_of_match_param(
      param.get(), kRetriesPerSearchBase + kRetriesPerSearchPerByte * length);
  std::size_t stack = kStackBase + 2 * length;
  api.onig_set_match_stack_limit_size_of_match_param(
      param.get(), static_cast<unsigned int>(stack < kStackMax ? stack : kStackMax));
  return param.get();
}

std::string BoundMessage(int code) {
  if (code == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER || code == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER ||
      code == ONIGERR_MATCH_STACK_LIMIT_OVER)
    return "search stopped: the pattern backtracks too much (" + ErrorText(code, nullptr) + ")";
  return ErrorText(code, nullptr);
}

}  // namespace

std::string EngineLoadError(const char* soname) { return Load(soname).error; }

void RegexFree::operator()(OnigRegex reg) const {
  if (reg) Api().onig_free(reg);
}

RegexPtr CompileRegex(std::string_view pattern, OnigOptionType options) {
  const OnigApi& api = Engine();
  OnigRegex reg = nullptr;
  OnigErrorInfo info{};
  int r = api.onig_new(&reg, Bytes(pattern), Bytes(pattern) + pattern.size(), options, api.sjis,
                       api.perlNg, &info);
  if (r != ONIG_NORMAL) throw EBRegExpError(ErrorText(r, &info));
  return RegexPtr(reg);
}

int GroupCount(OnigRegex reg) { return Api().onig_number_of_captures(reg); }

int GroupNumberOfName(OnigRegex reg, std::string_view name) {
  int n = Api().onig_name_to_backref_number(reg, Bytes(name), Bytes(name) + name.size(), nullptr);
  return n > 0 ? n : -1;
}

Region::~Region() {
  if (region_) Api().onig_region_free(region_, 1);
}

OnigRegion* Region::Storage() {
  if (!region_) region_ = Engine().onig_region_new();
  if (!region_) throw EBRegExpError("out of memory");
  return region_;
}

SearchableText::SearchableText(std::string_view text) : view_(text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLeadByte(static_cast<unsigned char>(text[i]))) continue;
    if (!IsBrokenLead(text, i)) {
      ++i;
      continue;
    }
    if (repaired_.empty()) repaired_.assign(text);
    repaired_[i] = '\x80';  // a byte the engine reads as one character
  }
  if (!repaired_.empty()) view_ = repaired_;
}

long SearchFrom(OnigRegex reg, std::string_view text, std::size_t start, Region& region) {
  OnigMatchParam* param = BoundedParam(text.size());
  if (text.data() == nullptr) text = std::string_view("", 0);
  const OnigUChar* begin = Bytes(text);
  const OnigUChar* end = begin + text.size();
  int r = Api().onig_search_with_param(reg, begin, end, begin + start, end, region.Storage(),
                                       ONIG_OPTION_NONE, param);
  if (r == ONIG_MISMATCH) return -1;
  if (r < 0) throw EBRegExpError(BoundMessage(r));
  return r;
}

}  // namespace qv::regexp_detail
