// The generic, configurable lexer of the standard and user edit modes:
// TEditorFountain and its parser. Nothing is built in; line comments, strings,
// number prefixes, character codes, mail addresses, URLs, brackets and
// reserved words all come from the mode's settings.
#pragma once

#include <memory>
#include <string>

#include "highlight/fountain.h"
#include "highlight/fountain_parser.h"

namespace qv {

inline constexpr TTokenKind ttQuotation = 26;  // a string in the Quotation character
inline constexpr TTokenKind ttDecCode = 27;    // "#" and decimal digits
inline constexpr TTokenKind ttHexCode = 28;    // "#$" and hexadecimal digits

class TEditorColor : public TFountainColor {};

// The eleven colours of the generic lexer. Reserve is the fountain's own
// Reserve colour; Select and Hit are used by the editor whatever lexer is
// active and are never token colours.
class TEditorColors : public TNotifier {
 public:
  explicit TEditorColors(TFountain& owner);

  TEditorColor& Ank() { return ank_; }
  TEditorColor& Comment() { return comment_; }
  TEditorColor& DBCS() { return dbcs_; }
  TEditorColor& Hit() { return hit_; }
  TEditorColor& Int() { return int_; }
  TEditorColor& Mail() { return mail_; }
  TFountainColor& Reserve() { return reserve_; }
  TEditorColor& Select() { return select_; }
  TEditorColor& Str() { return str_; }
  TEditorColor& Symbol() { return symbol_; }
  TEditorColor& Url() { return url_; }

  // Copies all eleven inside one update (of the colours and of the owner).
  void Assign(TEditorColors& source);
  // Every colour in publishing order, with its property name.
  void ForEach(const TColorVisitor& visit);

 private:
  TFountain& owner_;
  TFountainColor& reserve_;
  TEditorColor ank_, comment_, dbcs_, hit_, int_, mail_, select_, str_, symbol_, url_;
};

// A bracket collection with operations on every item's colour at once.
class TEditorBracketCollection : public TFountainBracketCollection {
 public:
  void SetBkColor(TColor value);
  void SetColor(TColor value);
  void SetStyle(TFontStyles value);
};

class TEditorFountain : public TFountain {
 public:
  TEditorFountain();

  TEditorColors& Colors() { return colors_; }
  TEditorBracketCollection& EditorBrackets();

  const std::string& Commenter() const { return commenter_; }
  bool ControlCode() const { return controlCode_; }
  const std::string& HexPrefix() const { return hexPrefix_; }
  bool Mail() const { return mail_; }
  const std::string& Quotation() const { return quotation_; }
  bool Url() const { return url_; }
  void SetCommenter(std::string value);
  void SetControlCode(bool value);
  void SetHexPrefix(std::string value);
  void SetMail(bool value);
  void SetQuotation(std::string value);
  void SetUrl(bool value);

  // Set the background, foreground or style of every colour in Colors except
  // Select and Hit, notifying once.
  void SetColorsBkColor(TColor value);
  void SetColorsColor(TColor value);
  void SetColorsStyle(TFontStyles value);

  std::unique_ptr<TFountainParser> CreateParser() override;
  void ForEachColor(const TColorVisitor& visit) override;

 private:
  template <class T>
  void SetOption(T& field, T value);
  void ForEachTokenColor(const std::function<void(TFountainColor&)>& apply);

  TEditorColors colors_;
  std::string commenter_;
  bool controlCode_ = false;
  std::string hexPrefix_;
  bool mail_ = false;
  std::string quotation_;
  bool url_ = false;
};

class TEditorFountainParser : public TFountainParser {
 public:
  explicit TEditorFountainParser(TEditorFountain* fountain);
  const TFountainColor* TokenToFountainColor() override;

 protected:
  static void InitMethodTable(TMethodTable& table);
  static const TMethodTable& EditorMethodTable();
  void NormalTokenProc() override;
  const TKindSet& ContinuedKinds() const override;

  void QuotationProc();
  void DecCodeProc();
  void HexCodeProc();

 private:
  bool TextAtCursorIs(std::string_view text, bool ignoreCase) const;
  TEditorFountain* editor_;
};

}  // namespace qv
