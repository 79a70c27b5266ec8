// Loading the regular-expression engine, which the first compile does (see
// onig_engine.cpp). Apart from onig_engine.h, whose engine header clashes with
// the C library's <regex.h>.
#pragma once

#include <string>

namespace qv::regexp_detail {

// Why the engine cannot be loaded from the named library (empty when it can):
// what every compile reports when the library the build found does not serve.
std::string EngineLoadError(const char* soname);

}  // namespace qv::regexp_detail
