// Comma text: a list of items joined by commas, the list format of the
// hand-over between instances and of list-valued settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Splits comma text into its items. Items are separated by commas; an item
// that begins with a double quote runs to the matching closing quote, may
// contain commas and blanks, and takes a doubled quote ("") as one quote.
// Text after a closing quote up to the next comma is kept as part of the
// item. Empty text gives no items; "a," gives "a" and an empty item.
std::vector<std::string> SplitCommaText(std::string_view text);

// Encloses an item in double quotes, doubling every double quote inside, so
// that SplitCommaText gives the item back unchanged.
std::string QuoteCommaItem(std::string_view item);

}  // namespace qv
