// How the embedded pages are served: their content types, and the policy every page runs under.
#pragma once

#include <string>
#include <string_view>

namespace nestrel {

// The page with the content security policy as a <meta> element ahead of its first script:
// after the opening <head> tag, else after <html>, else after the doctype, else first.
std::string withContentSecurityPolicy(std::string_view html);

// The Content-Type of an embedded file, by its extension; unknown ones are plain bytes.
std::string contentTypeOf(std::string_view path);

}  // namespace nestrel
