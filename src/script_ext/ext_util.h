// Small helpers shared by the extension classes: raising script errors,
// reading arguments, and byte-string comparisons that respect double-byte
// characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/exceptions.h"
#include "script/object.h"
#include "script/value.h"

namespace qv::ext {

// Raises a script error that a script's catch clause receives.
[[noreturn]] void Fail(std::string errorName, std::string message);

// Whether argument i was given (undefined counts as given, like the
// argument count a script sees).
inline bool Has(const TJValueList& args, int i) { return i < args.count(); }
// The text of argument i, empty when it was not given.
std::string Text(const TJValueList& args, int i);
// The object itself as a value (for members that answer "the object").
inline TJValue Self(TJObject& self) { return TJValue::Object(&self); }

// Reads a decimal integer with an optional minus sign and nothing else.
bool ParseIndex(std::string_view text, long long& out);
// An index given as a number or as a text of an integer.
bool IndexOf(const TJValue& v, long long& out);

// Compares without regard to the case of single-byte ASCII letters; the
// bytes of double-byte characters are compared as they are.
int CompareNoCase(std::string_view a, std::string_view b);

// A new Strings object holding the lines.
TJValue MakeStrings(TJObjectFactory& factory, std::vector<std::string> lines);

// Text of the C library's error number (for messages).
std::string ErrnoText(int error);

}  // namespace qv::ext
