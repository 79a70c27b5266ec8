#include "onig_engine.h"

#include <mutex>

#include "search/bregexp.h"
#include "textio/cp932.h"

namespace qv::regexp_detail {
namespace {

// Oniguruma is initialised once per process and never ended: onig_end()
// would free every compiled pattern still owned by a wrapper.
void EnsureInitialized() {
  static std::once_flag once;
  std::call_once(once, [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
    onig_initialize(encodings, 1);
  });
}

std::string ErrorText(int code, OnigErrorInfo* info) {
  OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
  int n = info ? onig_error_code_to_str(buf, code, info) : onig_error_code_to_str(buf, code);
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
  void operator()(OnigMatchParam* p) const { onig_free_match_param(p); }
};

// One match parameter block per thread, re-armed for every search (the
// engine's global limits would affect every thread).
OnigMatchParam* BoundedParam(std::size_t length) {
  thread_local std::unique_ptr<OnigMatchParam, MatchParamFree> param = [] {
    std::unique_ptr<OnigMatchParam, MatchParamFree> p(onig_new_match_param());
    if (p) onig_initialize_match_param(p.get());
    return p;
  }();
  if (!param) throw EBRegExpError("out of memory");
  onig_set_retry_limit_in_match_of_match_param(param.get(), kRetriesPerMatch);
  onig_set_retry_limit_in_search_of_match_param(
      param.get(), kRetriesPerSearchBase + kRetriesPerSearchPerByte * length);
  std::size_t stack = kStackBase + 2 * length;
  onig_set_match_stack_limit_size_of_match_param(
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

RegexPtr CompileRegex(std::string_view pattern, OnigOptionType options) {
  EnsureInitialized();
  OnigRegex reg = nullptr;
  OnigErrorInfo info{};
  int r = onig_new(&reg, Bytes(pattern), Bytes(pattern) + pattern.size(), options,
                   ONIG_ENCODING_SJIS, ONIG_SYNTAX_PERL_NG, &info);
  if (r != ONIG_NORMAL) throw EBRegExpError(ErrorText(r, &info));
  return RegexPtr(reg);
}

int GroupCount(OnigRegex reg) { return onig_number_of_captures(reg); }

int GroupNumberOfName(OnigRegex reg, std::string_view name) {
  int n = onig_name_to_backref_number(reg, Bytes(name), Bytes(name) + name.size(), nullptr);
  return n > 0 ? n : -1;
}

Region::Region() : region_(onig_region_new()) {
  if (!region_) throw EBRegExpError("out of memory");
}

Region::~Region() { onig_region_free(region_, 1); }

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
  int r = onig_search_with_param(reg, begin, end, begin + start, end, region.get(),
                                 ONIG_OPTION_NONE, param);
  if (r == ONIG_MISMATCH) return -1;
  if (r < 0) throw EBRegExpError(BoundMessage(r));
  return r;
}

}  // namespace qv::regexp_detail
