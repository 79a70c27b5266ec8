/*
 * Holds the rows in one TRowBlocks owned by the list. Each indexed accessor calls CheckIndex
 * first, so a bad index throws EStringListError before anything changes. Text-changing calls are
 * wrapped in BeforeChange/AfterChange, which raise Changing/Changed only while no update is open.
 * BeginUpdate/EndUpdate nest, so a batch of changes raises a single pair of events.
 */
#include "editor/string_list.h"

#include <string>

#include "editor/row_blocks.h"

namespace qv {

const char* const kListIndexErrorText = "リストのインデックスが範囲を超えています";

EStringListError::EStringListError(int index)
    : std::out_of_range(std::string(kListIndexErrorText) + " (" + std::to_string(index) + ")"),
      index_(index) {}

TheStringList::TheStringList() : rows_(std::make_unique<TRowBlocks>()) {}
TheStringList::~TheStringList() = default;

int TheStringList::Count() const { return rows_->Count(); }

void TheStringList::CheckIndex(int index) const {
  // Valid indexes run from 0 to Count-1, so on an empty list every index throws.
  if (index < 0 || index >= rows_->Count()) throw EStringListError(index);
}

std::string TheStringList::Get(int index) const { return std::string(View(index)); }

std::string_view TheStringList::View(int index) const {
  CheckIndex(index);
  return rows_->Text(index);
}

// Inside an open update the single-row events are held back, and EndUpdate raises one Changed when
// the count returns to zero.
void TheStringList::BeforeChange() {
  if (updateCount_ == 0) Changing();
}

void TheStringList::AfterChange() {
  if (updateCount_ == 0) Changed();
}

void TheStringList::Changing() {
  if (OnChanging) OnChanging();
}

void TheStringList::Changed() {
  if (OnChange) OnChange();
}

void TheStringList::Put(int index, std::string_view text) {
  CheckIndex(index);
  BeforeChange();
  rows_->SetText(index, text);
  AfterChange();
}

// The new index equals Count, which Insert accepts as the position just past the end.
int TheStringList::Add(std::string_view text) {
  const int index = Count();
  Insert(index, text);
  return index;
}

void TheStringList::Insert(int index, std::string_view text) {
  // Insert does its own range check because index == Count is allowed here, unlike in CheckIndex.
  if (index < 0 || index > Count()) throw EStringListError(index);
  BeforeChange();
  TheStringItem item;
  item.Text = text;
  rows_->Replace(index, 0, std::span<const TheStringItem>(&item, 1));
  AfterChange();
}

void TheStringList::Delete(int index) {
  CheckIndex(index);
  BeforeChange();
  rows_->Replace(index, 1, {});
  AfterChange();
}

void TheStringList::Clear() {
  // An empty list returns without raising any events.
  if (Count() == 0) return;
  BeforeChange();
  rows_->Clear();
  AfterChange();
}

void TheStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  BeforeChange();
  // Row index1 is copied first because the next SetItem overwrites it.
  TheStringItem a = rows_->Item(index1);
  rows_->SetItem(index1, rows_->Item(index2));
  rows_->SetItem(index2, a);
  AfterChange();
}

// The last row also gets CR LF, so rows "a","b" give "a\r\nb\r\n" and an empty list gives "".
std::string TheStringList::Text() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += rows_->Text(i);
    out += "\r\n";
  }
  return out;
}

void TheStringList::SetText(std::string_view text) {
  // The update brackets the whole rebuild, so it raises one Changing/Changed pair; rows are
  // appended directly with both attribute words 0.
  BeginUpdate();
  rows_->Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    rows_->Append(text.substr(start, end - start), 0, 0);
    // CR LF counts as a single break, so "a\r\nb\n" gives "a","b", while "a\r\r" gives "a","" and
    // the final break adds no row.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  EndUpdate();
}

TheStringItem TheStringList::Item(int index) const {
  CheckIndex(index);
  return rows_->Item(index);
}

void TheStringList::PutItem(int index, const TheStringItem& item) {
  CheckIndex(index);
  BeforeChange();
  rows_->SetItem(index, item);
  AfterChange();
}

std::string TheStringList::DataStr(int index) const {
  CheckIndex(index);
  return std::string(rows_->DataStr(index));
}

void TheStringList::SetDataStr(int index, std::string_view data) {
  CheckIndex(index);
  // Field writes skip BeforeChange/AfterChange, so they raise no events.
  rows_->SetDataStr(index, data);
}

std::int32_t TheStringList::Tag(int index) const {
  CheckIndex(index);
  return rows_->Tag(index);
}

void TheStringList::SetTag(int index, std::int32_t tag) {
  CheckIndex(index);
  rows_->SetTag(index, tag);
}

std::uint32_t TheStringList::Attr(int index) const {
  CheckIndex(index);
  return rows_->Attr(index);
}

void TheStringList::SetAttr(int index, std::uint32_t attr) {
  CheckIndex(index);
  rows_->SetAttr(index, attr);
}

std::uint32_t TheStringList::Attr2(int index) const {
  CheckIndex(index);
  return rows_->Attr2(index);
}

void TheStringList::SetAttr2(int index, std::uint32_t attr2) {
  CheckIndex(index);
  rows_->SetAttr2(index, attr2);
}

void TheStringList::ReplaceItems(int index, int count, std::span<const TheStringItem> items) {
  if (index < 0 || index > Count()) throw EStringListError(index);
  if (count < 0 || index + count > Count()) throw EStringListError(index + count);
  // Replacing nothing with nothing changes nothing and raises no events.
  if (count == 0 && items.empty()) return;
  BeforeChange();
  rows_->Replace(index, count, items);
  AfterChange();
}

void TheStringList::AppendRow(std::string_view text, std::uint32_t attr, std::uint32_t attr2) {
  rows_->Append(text, attr, attr2);
}

std::unique_ptr<TRowBlocks> TheStringList::ExchangeRows(std::unique_ptr<TRowBlocks> rows) {
  // After the swap, the caller owns the old storage.
  std::swap(rows, rows_);
  return rows;
}

void TheStringList::BeginUpdate() {
  if (updateCount_ == 0) Changing();
  ++updateCount_;
}

void TheStringList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) Changed();
}

}  // namespace qv
