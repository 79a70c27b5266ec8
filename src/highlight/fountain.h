// Fountains: the long-lived, shared settings of one language's colouring -
// its token colours, its multi-row brackets, its reserved words and the file
// extensions it serves. A fountain creates the short-lived parsers
// (fountain_parser.h) that cut rows into tokens.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TFountain;
class TFountainParser;

// Colour values are 0x00BBGGRR; clNone means "use the editor's own colour".
using TColor = std::uint32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

// Font style bits of a TFountainColor.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

// Raised for misuse of the colouring framework (message texts are fixed).
class EFountainError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An update counter and a change event: a change fires OnChange only while
// the counter is 0; EndUpdate fires once when the counter returns to 0.
class TNotifier {
 public:
  std::function<void()> OnChange;

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

 protected:
  TNotifier() = default;
  TNotifier(const TNotifier&) = delete;
  TNotifier& operator=(const TNotifier&) = delete;
  ~TNotifier() = default;
  void Changed();

 private:
  int updateCount_ = 0;
};

// The colour of one token class.
class TFountainColor : public TNotifier {
 public:
  TColor BkColor() const { return bkColor_; }
  TColor Color() const { return color_; }
  TFontStyles Style() const { return style_; }
  void SetBkColor(TColor value);
  void SetColor(TColor value);
  void SetStyle(TFontStyles value);
  // Copies all three properties and notifies once.
  void Assign(const TFountainColor& source);

 private:
  TColor bkColor_ = clNone;
  TColor color_ = clNone;
  TFontStyles style_ = 0;
};

// A collection item owning one colour; a colour change notifies the collection.
class TFountainColorItem {
 public:
  virtual ~TFountainColorItem() = default;
  TFountainColor& ItemColor() { return itemColor_; }
  const TFountainColor& ItemColor() const { return itemColor_; }

 protected:
  TFountainColor itemColor_;
};

// A construct from LeftBracket to the next RightBracket, across rows, in one colour.
class TFountainBracketItem : public TFountainColorItem {
 public:
  explicit TFountainBracketItem(std::function<void()> changed);
  const std::string& LeftBracket() const { return left_; }
  const std::string& RightBracket() const { return right_; }
  void SetLeftBracket(std::string value);
  void SetRightBracket(std::string value);
  void Assign(const TFountainBracketItem& source);

 private:
  std::function<void()> changed_;
  std::string left_;
  std::string right_;
};

// The ordered bracket list of a fountain, at most kMaxBrackets items.
class TFountainBracketCollection : public TNotifier {
 public:
  static constexpr int kMaxBrackets = 14;

  TFountainBracketCollection() = default;
  virtual ~TFountainBracketCollection() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range for a bad index.
  TFountainBracketItem& Items(int index);
  const TFountainBracketItem& Items(int index) const;
  // Throws EFountainError ("TFountainBracketCollection\r\nYou can not add item
  // over 14") when the collection is full; the collection keeps its 14 items.
  TFountainBracketItem& Add();
  TFountainBracketItem& Add(std::string left, std::string right);
  void Delete(int index);
  void Clear();
  // Replaces every item by a copy of the source's, inside one update.
  void Assign(const TFountainBracketCollection& source);

 private:
  std::vector<std::unique_ptr<TFountainBracketItem>> items_;
};

// A sorted list of words without duplicates (file extensions, reserved words),
// compared with or without regard to ASCII letter case.
class TSortedWordList : public TNotifier {
 public:
  explicit TSortedWordList(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);  // re-sorts and drops new duplicates
  int Count() const { return static_cast<int>(words_.size()); }
  const std::string& Strings(int index) const { return words_.at(index); }
  const std::vector<std::string>& Words() const { return words_; }

  bool Add(std::string_view word);  // false when already present
  bool Remove(std::string_view word);
  void Clear();
  void Assign(const std::vector<std::string>& words);  // one notification
  void Assign(std::initializer_list<std::string> words) { Assign(std::vector<std::string>(words)); }
  void Assign(const TSortedWordList& source);          // words and case rule
  // A hash probe (with a quick rejection by length and first byte); the
  // sorted order serves Strings() and the settings files.
  bool Contains(std::string_view word) const;

 private:
  int Compare(std::string_view a, std::string_view b) const;
  std::size_t LowerBound(std::string_view word) const;
  void Reindex();

  bool caseSensitive_;
  std::vector<std::string> words_;
  // Quick rejection before the binary search: the words' first bytes (both
  // cases when case is ignored) and their shortest and longest lengths.
  std::bitset<256> firstBytes_;
  std::size_t minLength_ = 0, maxLength_ = 0;
  // Open-addressing table of word indexes (-1 empty), size a power of two.
  std::vector<std::int32_t> slots_;
  std::size_t Hash(std::string_view word) const;
};

// Told after any change of a fountain's colours, brackets, words or extensions.
class IFountainListener {
 public:
  virtual void FountainChanged(TFountain& fountain) = 0;

 protected:
  ~IFountainListener() = default;
};

// Visits one published colour: its property name and the colour.
using TColorVisitor = std::function<void(std::string_view name, TFountainColor& color)>;

// Which properties SetColorsFrom copies.
inline constexpr int kSetBkColor = 1;
inline constexpr int kSetColor = 2;
inline constexpr int kSetStyle = 4;

// Base of every language's fountain. A subclass creates its colours as
// members, wires each with CreateFountainColor and calls LoadDefaults() at
// the end of its constructor.
class TFountain {
 public:
  TFountain(const TFountain&) = delete;
  TFountain& operator=(const TFountain&) = delete;
  virtual ~TFountain();

  // File extensions such as ".cpp", compared without regard to letter case.
  TSortedWordList& FileExtList() { return fileExtList_; }
  const TSortedWordList& FileExtList() const { return fileExtList_; }
  void SetFileExtList(const std::vector<std::string>& exts);
  bool HasExtension(std::string_view ext) const { return fileExtList_.Contains(ext); }

  TFountainBracketCollection& Brackets() { return *brackets_; }
  const TFountainBracketCollection& Brackets() const { return *brackets_; }
  TFountainColor& Reserve() { return reserve_; }
  const TFountainColor& Reserve() const { return reserve_; }
  TSortedWordList& ReserveWordList() { return reserveWordList_; }
  const TSortedWordList& ReserveWordList() const { return reserveWordList_; }

  // A parser for this fountain (one per paint or query; cheap to create).
  virtual std::unique_ptr<TFountainParser> CreateParser() = 0;

  // Every published colour, in publishing order, ending with Reserve.
  virtual void ForEachColor(const TColorVisitor& visit);
  // True when any published colour has fsItalic in its style.
  bool HasItalic();
  // Copies, into every published colour, the parts of source that mask
  // selects (kSetBkColor, kSetColor, kSetStyle), notifying once.
  void SetColorsFrom(const TFountainColor& source, int mask);

  // Listeners are kept by identity; removing an absent one does nothing.
  void AddListener(IFountainListener* listener);
  void RemoveListener(IFountainListener* listener);
  // Calls every listener (not while the fountain is filling its defaults or
  // inside BeginUpdate/EndUpdate, which notifies once at the end).
  void NotifyListeners();
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

 protected:
  explicit TFountain(std::unique_ptr<TFountainBracketCollection> brackets = nullptr);

  // Wires a colour to the notification list.
  void CreateFountainColor(TFountainColor& color);
  // Clears and refills the default extensions, brackets and reserved words
  // through the three virtuals below, without notifying.
  void LoadDefaults();
  virtual void InitFileExtList() {}
  virtual void InitBracketItems() {}
  virtual void InitReserveWordList() {}

 private:
  void Wire(TNotifier& part);

  TSortedWordList fileExtList_{false};
  std::vector<IFountainListener*> listeners_;
  std::unique_ptr<TFountainBracketCollection> brackets_;
  TSortedWordList reserveWordList_{false};
  TFountainColor reserve_;
  int updateCount_ = 0;
  bool pending_ = false;
  bool loading_ = false;
};

}  // namespace qv
