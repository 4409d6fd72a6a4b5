// The file-name form of a document's title.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// Lower-cased title with every run of characters other than a-z and 0-9 turned into one hyphen,
// hyphens trimmed; "untitled" when nothing is left.
std::string slug(std::string_view title);

}  // namespace nestrel
