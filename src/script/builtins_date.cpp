// Date objects: the instant is a UTC day count (days since 1899-12-30, the
// fraction being the time of day).
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <strings.h>

#include "builtins.h"
#include "engine.h"
#include "operators.h"

namespace qv {

namespace {

// Day count of 1970-01-01 in the stored scale; subtracting it and multiplying by kMsPerDay turns a
// stored instant into milliseconds since 1970-01-01 UTC, which is what MsFromDays does.
constexpr double kEpochDays = 25569.0;  // 1970-01-01 as a day count
constexpr double kMsPerDay = 86400000.0;

// Name tables are indexed 0 to 11 for months and 0 (Sunday) to 6 for weekdays; MonthFromName
// matches against both month tables, and FormatParts picks the short or long form by run length.
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Broken-down calendar fields with a zero-based month and a one-based day. The defaults describe
// 1970-01-01 00:00:00.000, a Thursday, hence weekday 4. Split fills every field, while Join
// ignores weekday.
struct Parts {
  long long year = 1970;
  int month = 0;  // 0 ... 11
  int day = 1;
  int hour = 0, minute = 0, second = 0, ms = 0;
  int weekday = 4;
};

// Counts from a year that starts in March so the leap day falls last; era is the 400-year cycle of
// 146097 days, rounded toward minus infinity for negative years, and the final constant moves day
// zero to 1970-01-01. Trace for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080,
// and 4 * 146097 + 135080 - 719468 = 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {  // m 1..12; days since 1970-01-01
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, giving a one-based month and day. Trace for z = 0: z becomes 719468,
// era 4, doe 135080, yoe 369, y 1969, doy 306, mp 10, so d = 1 and m = 1. The year is then bumped
// to 1970 because January belongs to the previous March-based year.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// month0 must be 0 to 11 because it indexes the table directly. February gets 29 under the
// Gregorian leap rule, so 2000 is a leap year and 1900 is not.
int DaysInMonth(long long y, int month0) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return month0 == 1 && leap ? 29 : kDays[month0];
}

// Out-of-range fields are rejected rather than normalised. Day 31 in a 30-day month or hour 24
// fails, and each caller then keeps the old value or substitutes another.
bool Valid(const Parts& p) {
  return p.year >= 1 && p.year <= 9999 && p.month >= 0 && p.month <= 11 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour <= 23 && p.minute >= 0 &&
         p.minute <= 59 && p.second >= 0 && p.second <= 59 && p.ms >= 0 && p.ms <= 999;
}

// Rounds to whole milliseconds first. The day number uses floor division, so instants before 1970
// still get a non-negative remainder: ms = -1 gives dayNo -1 and rest 86399999, which is
// 1969-12-31 23:59:59.999.
Parts Split(double days) {
  Parts p;
  long long ms = std::llround((days - kEpochDays) * kMsPerDay);
  long long dayNo = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  long long rest = ms - dayNo * 86400000;
  unsigned m, d;
  CivilFromDays(dayNo, p.year, m, d);
  p.month = static_cast<int>(m) - 1;
  p.day = static_cast<int>(d);
  p.hour = static_cast<int>(rest / 3600000);
  p.minute = static_cast<int>(rest / 60000 % 60);
  p.second = static_cast<int>(rest / 1000 % 60);
  p.ms = static_cast<int>(rest % 1000);
  // The C++ remainder keeps the sign, so dayNo % 7 lies in -6..6. Adding 11 keeps the sum positive
  // and shifts day 0 to Thursday (4); day -1 gives (-1 + 11) % 7 = 3, a Wednesday.
  p.weekday = static_cast<int>(((dayNo % 7) + 11) % 7);
  return p;
}

// Inverse of Split with no range checks of its own, so callers validate with Valid first. The
// milliseconds are summed as a double and scaled back to a day count.
double Join(const Parts& p) {
  const long long dayNo = DaysFromCivil(p.year, static_cast<unsigned>(p.month + 1), static_cast<unsigned>(p.day));
  const double ms = static_cast<double>(dayNo) * kMsPerDay + p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.ms;
  return ms / kMsPerDay + kEpochDays;
}

// Local time minus UTC, in days, measured now.
double LocalOffsetDays() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is seconds east of UTC, so a zone at UTC+9 yields 32400 / 86400 = 0.375 days.
  return static_cast<double>(local.tm_gmtoff) / 86400.0;
}

// Current UTC instant as a day count, at millisecond resolution.
double NowDays() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  return static_cast<double>(ms) / kMsPerDay + kEpochDays;
}

// Rounded milliseconds since 1970-01-01 UTC; this is the number scripts see from getTime, valueOf,
// parse and the setters.
double MsFromDays(double days) { return std::round((days - kEpochDays) * kMsPerDay); }

// ---- parsing ----

bool ReadInt(const std::string& t, long long& out) {
  // Only plain decimal digits pass, so a sign, a decimal point or an empty field fails. The
  // 10-digit limit keeps the value well inside long long.
  if (t.empty() || t.size() > 10) return false;
  out = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// The short date format "yyyy/mm/dd" with an optional "hh:nn[:ss]".
bool ParseShortDate(const std::string& text, Parts& p) {
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  // %n records how many characters the three numbers consumed, so the remainder can be checked for
  // an optional time.
  if (std::sscanf(text.c_str(), "%d/%d/%d%n", &y, &mo, &d, &used) != 3) return false;
  std::string rest = text.substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    int used2 = 0;
    // used2 is written after the minutes and written again after the seconds when they are
    // present. It must equal the remainder's length, so trailing text is refused; for " 10:30", n
    // is 2 and used2 is 6.
    const int n = std::sscanf(rest.c_str(), " %d:%d%n:%d%n", &h, &mi, &used2, &s, &used2);
    if (n < 2 || static_cast<size_t>(used2) != rest.size()) return false;
  }
  // Seconds default to 0 and milliseconds are always 0 here; the weekday slot gets 0 and is not
  // consulted by Valid or Join.
  p = Parts{y, mo - 1, d, h, mi, s, 0, 0};
  return Valid(p);
}

// Case-insensitive match on abbreviated names, then full English names; an unmatched name yields
// 0, January.
int MonthFromName(const std::string& name) {
  for (int i = 0; i < 12; ++i)
    if (strcasecmp(name.c_str(), kShortMonths[i]) == 0) return i;
  for (int i = 0; i < 12; ++i)
    if (strcasecmp(name.c_str(), kLongMonths[i]) == 0) return i;
  return 0;
}

double ParseText(const std::string& raw) {
  std::string text = ToString(TJValue::String(raw));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t lead = 0;
  while (lead < text.size() && std::isspace(static_cast<unsigned char>(text[lead]))) ++lead;
  text.erase(0, lead);
  Parts p;
  // The slash form is tried first, and anything it rejects falls through to the field scan below.
  if (ParseShortDate(text, p)) return Join(p);
  std::vector<std::string> fields;
  std::string cur;
  for (char c : text) {
    // Commas, colons and whitespace all separate fields, and runs of them make no empty fields, so
    // "Mar 5, 2021 10:30" gives Mar, 5, 2021, 10, 30.
    if (c == ',' || c == ':' || std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) fields.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) fields.push_back(cur);
  // Fields missing from the text keep the current local date and time; in the example above, the
  // seconds and milliseconds come from now.
  Parts now = Split(NowDays() + LocalOffsetDays());
  p = now;
  // Order taken: year (field 2), month (0), day (1), hours ... ms (3 ... 6).
  const int order[] = {2, 0, 1, 3, 4, 5, 6};
  // The loop stops at the first absent field. A field that is present but not all digits is
  // skipped, leaving the current value in place.
  for (int k = 0; k < 7; ++k) {
    const int f = order[k];
    if (f >= static_cast<int>(fields.size())) break;
    long long v = 0;
    // Field 0 is always read as a month name, never as a number.
    if (f == 0) {
      p.month = MonthFromName(fields[0]);
      continue;
    }
    if (!ReadInt(fields[static_cast<size_t>(f)], v)) continue;
    switch (f) {
      case 2: p.year = v; break;
      case 1: p.day = static_cast<int>(v); break;
      case 3: p.hour = static_cast<int>(v); break;
      case 4: p.minute = static_cast<int>(v); break;
      case 5: p.second = static_cast<int>(v); break;
      default: p.ms = static_cast<int>(v); break;
    }
  }
  // If the combined fields are out of range, the whole parse falls back to the current local time
  // rather than keeping partial values.
  return Valid(p) ? Join(p) : Join(now);
}

// No argument means now, and one argument is parsed as text. Otherwise the arguments are year,
// zero-based month, day, hours, minutes, seconds and milliseconds, with omitted ones taken from
// the current UTC parts. An invalid combination, such as month 12, yields the current time.
double ParseArgs(const TJValueList& args) {
  if (args.empty()) return NowDays();
  if (args.count() == 1) return ParseText(ToString(args[0]));
  Parts p = Split(NowDays());
  long long* fields[] = {&p.year};
  (void)fields;
  const int n = args.count();
  p.year = ToInteger(args[0]);
  p.month = ToInteger(args[1]);
  if (n > 2) p.day = ToInteger(args[2]);
  if (n > 3) p.hour = ToInteger(args[3]);
  if (n > 4) p.minute = ToInteger(args[4]);
  if (n > 5) p.second = ToInteger(args[5]);
  if (n > 6) p.ms = ToInteger(args[6]);
  return Valid(p) ? Join(p) : NowDays();
}

// ---- formatting ----

std::string Pad(long long v, int width) {
  // Left-pads with zeros up to width; longer numbers stay whole, so Pad(12345, 4) gives 12345.
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

std::string FormatParts(const Parts& p, const std::string& fmt);

std::string ShortDate(const Parts& p) { return FormatParts(p, "yyyy/mm/dd"); }
std::string LongTime(const Parts& p) { return FormatParts(p, "hh:nn:ss"); }

// Length of the run of letter c starting at i, compared case-insensitively, so "YyYy" counts as
// four. Because c comes from f[i] itself, the result is at least 1.
size_t Run(const std::string& f, size_t i, char c) {
  size_t n = 0;
  while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c) ++n;
  return n;
}

// Walks the pattern left to right. Each token is a quoted literal, an am/pm or a/p marker, or a
// run of one letter whose length picks the form; any other run is copied as is. For 2021-03-05
// 14:07, the pattern "yyyy/mm/dd h:nn am/pm" gives 2021/03/05 2:07 PM.
std::string FormatParts(const Parts& p, const std::string& f) {
  std::string out;
  bool afterHour = false;
  // The 12-hour clock applies to every h in the pattern once any of these four spellings appears
  // anywhere in it, even after the hour.
  bool twelve = f.find("am/pm") != std::string::npos || f.find("a/p") != std::string::npos ||
                f.find("AM/PM") != std::string::npos || f.find("A/P") != std::string::npos;
  for (size_t i = 0; i < f.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
    // A single or double quote starts literal text that ends at the next identical quote; an
    // unterminated quote copies the rest of the pattern.
    if (f[i] == '"' || f[i] == '\'') {
      const size_t end = f.find(f[i], i + 1);
      const size_t stop = end == std::string::npos ? f.size() : end;
      out += f.substr(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (c == 'a' && strncasecmp(f.c_str() + i, "am/pm", 5) == 0) {
      out += p.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    if (c == 'a' && strncasecmp(f.c_str() + i, "a/p", 3) == 0) {
      out += p.hour < 12 ? "A" : "P";
      i += 3;
      continue;
    }
    const size_t n = Run(f, i, c);
    switch (c) {
      case 'd':
        if (n == 1) out += std::to_string(p.day);
        else if (n == 2) out += Pad(p.day, 2);
        else if (n == 3) out += kShortDays[p.weekday];
        else if (n == 4) out += kLongDays[p.weekday];
        else if (n == 5) out += ShortDate(p);
        else out += FormatParts(p, "yyyy'年'm'月'd'日'");
        break;
      case 'm':
        // A run of one or two m right after an hour, optionally past colons or blanks, means
        // minutes. So "hh:mm" shows minutes, while "mm" alone shows the month.
        if (afterHour && n <= 2) out += n == 1 ? std::to_string(p.minute) : Pad(p.minute, 2);
        else if (n == 1) out += std::to_string(p.month + 1);
        else if (n == 2) out += Pad(p.month + 1, 2);
        else if (n == 3) out += kShortMonths[p.month];
        else out += kLongMonths[p.month];
        break;
      // One or two y give the year modulo 100, padded to two digits (2021 gives 21); three or more
      // give four digits.
      case 'y': out += n <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4); break;
      case 'h': {
        int h = p.hour;
        // The 12-hour form maps 0 and 12 to 12, and 13 to 23 onto 1 to 11.
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        out += n == 1 ? std::to_string(h) : Pad(h, 2);
        break;
      }
      case 'n': out += n == 1 ? std::to_string(p.minute) : Pad(p.minute, 2); break;
      case 's': out += n == 1 ? std::to_string(p.second) : Pad(p.second, 2); break;
      case 'z': out += n == 1 ? std::to_string(p.ms) : Pad(p.ms, 3); break;
      case 't': out += n == 1 ? FormatParts(p, "hh:nn") : LongTime(p); break;
      case 'c': out += ShortDate(p) + " " + LongTime(p); break;
      default: out.append(f, i, n ? n : 1); break;
    }
    // afterHour survives ':' and ' ' so the minute rule still applies after separators, and any
    // other run clears it. Quoted text and am/pm markers leave it unchanged because they continue
    // before reaching this line.
    afterHour = c == 'h' || (afterHour && (c == ':' || c == ' '));
    i += n ? n : 1;
  }
  return out;
}

// ---- members ----

TJDateObject& D(TJObject& o) { return static_cast<TJDateObject&>(o); }

// Local parts come from shifting the stored UTC day count by the current offset before splitting.
Parts Components(TJObject& self, bool utc) {
  return Split(D(self).dayCount() + (utc ? 0 : LocalOffsetDays()));
}

enum Field { fYear, fMonth, fDay, fHour, fMinute, fSecond, fMs, fWeekday, fShortYear };

// fShortYear maps years before 2000 to year - 1900 (1999 gives 99) and leaves later years whole
// (2021 stays 2021).
int GetField(const Parts& p, Field f) {
  switch (f) {
    case fYear: return static_cast<int>(p.year);
    case fMonth: return p.month;
    case fDay: return p.day;
    case fHour: return p.hour;
    case fMinute: return p.minute;
    case fSecond: return p.second;
    case fMs: return p.ms;
    case fWeekday: return p.weekday;
    default: return p.year < 2000 ? static_cast<int>(p.year - 1900) : static_cast<int>(p.year);
  }
}

template <Field F, bool Utc>
void Getter(TJObject& self, const TJValueList&, TJValue& r) {
  r = TJValue::Integer(GetField(Components(self, Utc), F));
}

// Changes one field in local or UTC terms, then stores the result back as UTC by removing the
// offset again. A value that makes the date invalid, such as setDate(31) in April, leaves both the
// date and the result untouched, and a missing argument does nothing. On success the result is the
// new time in milliseconds.
template <Field F, bool Utc>
void Setter(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.empty()) return;
  Parts p = Components(self, Utc);
  int v = ToInteger(a[0]);
  switch (F) {
    case fYear: p.year = v; break;
    // Years below 100 count from 1900, so setYear(99) gives 1999.
    case fShortYear: p.year = v < 100 ? v + 1900 : v; break;
    case fMonth: p.month = v; break;
    case fDay: p.day = v; break;
    case fHour: p.hour = v; break;
    case fMinute: p.minute = v; break;
    case fSecond: p.second = v; break;
    default: p.ms = v; break;
  }
  if (!Valid(p)) return;
  D(self).setDayCount(Join(p) - (Utc ? 0 : LocalOffsetDays()));
  r = TJValue::Double(MsFromDays(D(self).dayCount()));
}

void MGetTime(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::Double(MsFromDays(D(self).dayCount())); }

void MSetTime(TJObject& self, const TJValueList& a, TJValue& r) {
  if (a.empty()) return;
  // The argument is milliseconds since 1970, truncated toward zero before conversion, with no
  // range check here.
  D(self).setDayCount(std::trunc(ToDouble(a[0])) / kMsPerDay + kEpochDays);
  MGetTime(self, a, r);
}

void MTimezoneOffset(TJObject&, const TJValueList&, TJValue& r) {
  // Minutes to add to local time to reach UTC, hence the sign flip: an offset of 0.375 days
  // (UTC+9) gives -540.
  r = TJValue::Integer(static_cast<int>(std::lround(-LocalOffsetDays() * 1440.0)));
}

void MToString(TJObject& self, const TJValueList&, TJValue& r) { r = TJValue::String(self.ToString(nullptr)); }

void MToUTCString(TJObject& self, const TJValueList&, TJValue& r) {
  const std::string& fmt = D(self).format();
  // Formats the UTC parts with the object's format property, or with the combined date-time
  // pattern "c" when the property is empty.
  r = TJValue::String(FormatParts(Components(self, true), fmt.empty() ? "c" : fmt));
}

// Parses like the constructor's non-numeric path and returns milliseconds; UTC is registered to
// this same function.
void MParse(TJObject&, const TJValueList& a, TJValue& r) { r = TJValue::Double(MsFromDays(ParseArgs(a))); }

TJValue PFormat(TJObject& s) { return TJValue::String(D(s).format()); }
void SetFormat(TJObject& s, const TJValue& v) { D(s).setFormat(ToString(v)); }

}  // namespace

TJDateObject::TJDateObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("Date"); }

// Builds an argument list holding the current time in milliseconds, in the shape of Construct's
// single-number path.
TJValueList TJDateObject::Now() {
  TJValueList args;
  args.add(TJValue::Double(MsFromDays(NowDays())));
  return args;
}

// Registers the method table shared by every Date object, plus a read-write format property that
// controls toString and toUTCString output.
void TJDateObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"getFullYear", Getter<fYear, false>}, {"getMonth", Getter<fMonth, false>},
      {"getDate", Getter<fDay, false>}, {"getDay", Getter<fWeekday, false>},
      {"getHours", Getter<fHour, false>}, {"getMinutes", Getter<fMinute, false>},
      {"getSeconds", Getter<fSecond, false>}, {"getMilliseconds", Getter<fMs, false>},
      {"getYear", Getter<fShortYear, false>},
      {"getUTCFullYear", Getter<fYear, true>}, {"getUTCYear", Getter<fShortYear, true>},
      {"getUTCMonth", Getter<fMonth, true>}, {"getUTCDate", Getter<fDay, true>},
      {"getUTCDay", Getter<fWeekday, true>}, {"getUTCHours", Getter<fHour, true>},
      {"getUTCMinutes", Getter<fMinute, true>}, {"getUTCSeconds", Getter<fSecond, true>},
      {"getUTCMilliseconds", Getter<fMs, true>},
      {"setFullYear", Setter<fYear, false>}, {"setYear", Setter<fShortYear, false>},
      {"setMonth", Setter<fMonth, false>}, {"setDate", Setter<fDay, false>},
      {"setHours", Setter<fHour, false>}, {"setMinutes", Setter<fMinute, false>},
      {"setSeconds", Setter<fSecond, false>}, {"setMilliseconds", Setter<fMs, false>},
      {"setUTCFullYear", Setter<fYear, true>}, {"setUTCYear", Setter<fShortYear, true>},
      {"setUTCMonth", Setter<fMonth, true>}, {"setUTCDate", Setter<fDay, true>},
      {"setUTCHours", Setter<fHour, true>}, {"setUTCMinutes", Setter<fMinute, true>},
      {"setUTCSeconds", Setter<fSecond, true>}, {"setUTCMilliseconds", Setter<fMs, true>},
      {"getTime", MGetTime}, {"valueOf", MGetTime}, {"setTime", MSetTime},
      {"getTimezoneOffset", MTimezoneOffset}, {"toString", MToString}, {"toLocaleString", MToString},
      {"toGMTString", MToUTCString}, {"toUTCString", MToUTCString}, {"parse", MParse}, {"UTC", MParse},
  };
  static const TJPropertyTable props{{"format", PFormat, SetFormat}};
  AddMethods(methods);
  SetProperties(props);
}

// A single number-like argument is taken as milliseconds since 1970 and truncated; every other
// case goes through ParseArgs.
void TJDateObject::Construct(const TJValueList& args) {
  if (args.count() == 1 && qv::IsNumberLike(args[0])) {
    days_ = std::trunc(ToDouble(args[0])) / kMsPerDay + kEpochDays;
    return;
  }
  days_ = ParseArgs(args);
}

std::string TJDateObject::ToString(const TJValue*) {
  // Renders local time, using the format property or "c" when it is empty.
  return FormatParts(Split(days_ + LocalOffsetDays()), format_.empty() ? "c" : format_);
}

// Both numeric conversions give the same rounded millisecond value as getTime.
TJValue TJDateObject::ValueOf() { return TJValue::Double(MsFromDays(days_)); }
double TJDateObject::ToNumber() { return MsFromDays(days_); }

}  // namespace qv
