// The editor's item list: an ordered list of rows, each with its text, a lexer
// text, a scratch integer and two packed attribute words.
//
// The rows are not kept one string per row: they live in blocks of a few
// hundred rows that share one text buffer, with a compact record per row, so
// that a text of millions of short rows costs little more than its bytes and a
// one-row edit touches one block only. DataStr and Tag are rarely used and are
// kept out of line, allocated for a block only when one of its rows needs them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

// One item as handed in and out of the list.
struct TheStringItem {
  std::string Text;
  std::string DataStr;
  std::int32_t Tag = 0;
  std::uint32_t Attr = 0;
  std::uint32_t Attr2 = 0;
  friend bool operator==(const TheStringItem&, const TheStringItem&) = default;
};

// Raised for an index outside the list (0..Count-1, or 0..Count for Insert).
// what() is the message followed by the index, e.g. "...ています (5)".
class EStringListError : public std::out_of_range {
 public:
  explicit EStringListError(int index);
  int Index() const { return index_; }

 private:
  int index_;
};

// The message text of EStringListError (UTF-8).
extern const char* const kListIndexErrorText;

class TRowBlocks;

class TheStringList {
 public:
  TheStringList();
  virtual ~TheStringList();
  TheStringList(const TheStringList&) = delete;
  TheStringList& operator=(const TheStringList&) = delete;

  int Count() const;
  std::string Get(int index) const;
  // The text without a copy; valid until the next change of the list.
  std::string_view View(int index) const;
  void Put(int index, std::string_view text);
  int Add(std::string_view text);  // returns the new item's index
  void Insert(int index, std::string_view text);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);

  // Every item followed by CR LF; setting splits at CR LF, CR or LF (a final
  // line break gives no extra item) and replaces all items.
  std::string Text() const;
  void SetText(std::string_view text);

  // Whole items and their fields (index errors as above; field writes raise
  // no change events: they are attributes, not text).
  TheStringItem Item(int index) const;
  void PutItem(int index, const TheStringItem& item);
  std::string DataStr(int index) const;
  void SetDataStr(int index, std::string_view data);
  std::int32_t Tag(int index) const;
  void SetTag(int index, std::int32_t tag);
  std::uint32_t Attr(int index) const;
  void SetAttr(int index, std::uint32_t attr);
  std::uint32_t Attr2(int index) const;
  void SetAttr2(int index, std::uint32_t attr2);

  // Replaces count items at index by the given items (count 0 inserts,
  // no items deletes) as one change. index..index+count must lie in the list.
  void ReplaceItems(int index, int count, std::span<const TheStringItem> items);
  // Appends one row without change events; for bulk loading inside an update.
  void AppendRow(std::string_view text, std::uint32_t attr, std::uint32_t attr2 = 0);

  // OnChanging before and OnChange after every text change, only while the
  // update count is 0; BeginUpdate raises OnChanging at count 0 and EndUpdate
  // raises OnChange when the count returns to 0.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  std::function<void()> OnChanging;
  std::function<void()> OnChange;

 protected:
  // Called where OnChanging / OnChange are raised; a derived list may add its
  // own reaction (it must call the base to raise the events).
  virtual void Changing();
  virtual void Changed();
  void CheckIndex(int index) const;
  TRowBlocks& Rows() { return *rows_; }
  // Puts a whole new row storage in place (no change events) and returns
  // the old one; for re-wrapping, which builds the new rows beside the old.
  std::unique_ptr<TRowBlocks> ExchangeRows(std::unique_ptr<TRowBlocks> rows);
  const TRowBlocks& Rows() const { return *rows_; }

 private:
  void BeforeChange();
  void AfterChange();

  std::unique_ptr<TRowBlocks> rows_;
  int updateCount_ = 0;
};

}  // namespace qv
