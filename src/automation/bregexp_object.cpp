/*
 * Binds the BRegExp script class to a TBRegExp wrapper. Each method takes its pattern and text
 * from the script arguments, keeps the text as the object's subject, and hands both to the
 * wrapper. After Subst or Trans the subject holds the possibly rewritten text, which the method
 * returns. MatchPos, MatchLen, Count and Strings read the wrapper's state left by the last of
 * these operations.
 */
#include "automation/bregexp_object.h"

#include "script/operators.h"

namespace qv {
namespace {

using TArgs = const TJValueList&;

// These functions are registered only by TBRegExpObject::RegisterMembers, so the object they
// receive is a TBRegExpObject.
TBRegExpObject& Obj(TJObject& s) { return static_cast<TBRegExpObject&>(s); }

void MMatch(TJObject& s, TArgs a, TJValue& r) {
  // With too few arguments the result is left unset and the wrapper's state from the previous
  // operation is kept.
  if (a.count() < 2) return;
  TBRegExpObject& o = Obj(s);
  // The subject is stored first so the wrapper matches against the object's own copy of the text.
  o.Subject() = ToString(a[1]);
  r = TJValue::Integer(o.Wrapper().Match(ToString(a[0]), o.Subject()));
}

void MSplit(TJObject& s, TArgs a, TJValue& r) {
  if (a.count() < 3) return;
  TBRegExpObject& o = Obj(s);
  o.Subject() = ToString(a[1]);
  r = TJValue::Integer(o.Wrapper().Split(ToString(a[0]), o.Subject(), ToInteger(a[2])));
}

void MSubst(TJObject& s, TArgs a, TJValue& r) {
  if (a.count() < 2) return;
  TBRegExpObject& o = Obj(s);
  std::string text = ToString(a[1]);
  // Subst works on the local copy in place; its return value is kept in substResult, and the text,
  // changed or not, becomes the subject.
  o.substResult = o.Wrapper().Subst(ToString(a[0]), text);
  o.Subject() = std::move(text);  // the result when something was substituted
  r = TJValue::String(o.Subject());
}

void MTrans(TJObject& s, TArgs a, TJValue& r) {
  if (a.count() < 2) return;
  TBRegExpObject& o = Obj(s);
  std::string text = ToString(a[1]);
  o.transResult = o.Wrapper().Trans(ToString(a[0]), text);
  o.Subject() = std::move(text);
  r = TJValue::String(o.Subject());
}

void MStrings(TJObject& s, TArgs a, TJValue& r) {
  if (a.empty()) return;
  TBRegExp& re = Obj(s).Wrapper();
  const int index = ToInteger(a[0]);
  int count = -1;
  try {
    count = re.Count();
  } catch (const EBRegExpError&) {
    // No current operation: the wrapper's Strings raises its own message.
  }
  // With a known count, an index at or past it leaves the result unset; when Count threw, count
  // stays -1 and Strings is still called so the wrapper raises its own error.
  if (count >= 0 && index >= count) return;  // past the end: undefined
  r = TJValue::String(re.Strings(index));
}

TJValue PMatchPos(TJObject& s) { return TJValue::Integer(Obj(s).Wrapper().MatchPos()); }
TJValue PMatchLen(TJObject& s) { return TJValue::Integer(Obj(s).Wrapper().MatchLen()); }
// These read the wrapper's state from the last operation; with none, the wrapper's EBRegExpError
// ends the macro.
TJValue PCount(TJObject& s) { return TJValue::Integer(Obj(s).Wrapper().Count()); }

}  // namespace

TBRegExpObject::TBRegExpObject(TJObjectFactory* factory) : TJObject(factory) { setClassName("BRegExp"); }

// Base members come first; the static tables are built once and shared by every instance, and the
// null setters make all three properties read-only to scripts.
void TBRegExpObject::RegisterMembers() {
  TJObject::RegisterMembers();
  static const TJMethodTable methods{
      {"Match", MMatch}, {"Split", MSplit}, {"Subst", MSubst}, {"Trans", MTrans}, {"Strings", MStrings},
  };
  static const TJPropertyTable props{
      {"MatchPos", PMatchPos, nullptr}, {"MatchLen", PMatchLen, nullptr}, {"Count", PCount, nullptr}};
  AddMethods(methods);
  SetProperties(props);
}

}  // namespace qv
