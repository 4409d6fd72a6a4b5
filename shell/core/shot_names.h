// The names captures are saved under: a person's pattern of date and time fields and a counter,
// expanded into one file name that always stays inside the folder it is meant for.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nestrel {

// Fields of a pattern: %Y year, %m month, %d day, %H hour, %M minute, %S second (zero-padded),
// %N the counter, %% a percent sign. Any other % is kept as it stands.
inline constexpr std::string_view COUNTER_FIELD = "%N";

// The file name (without extension) for `time` and `counter` (1 for the first try). Without a
// counter field in the pattern, counters above 1 are added as " (2)", " (3)"... The name is made
// safe to put inside a folder: no "/" and no control characters (both become "-"), no leading
// dots (so never "." or ".." and never hidden), at most 200 bytes cut at a character boundary,
// and "Screenshot" when nothing is left.
std::string shotName(std::string_view pattern, const std::tm& time, unsigned counter);

// The path in `folder` of the shot named as above with `extension` ("png", "tolv").
std::string shotPath(const std::string& folder, std::string_view pattern, const std::tm& time,
                     unsigned counter, std::string_view extension);

// The name the editor suggests for a document still titled "Screenshot" (its title's slug).
inline constexpr std::string_view SCREENSHOT_SUGGESTION = "screenshot.tolv";

// Where the editor's Save proposes to put a document: a screenshot's document goes where captures
// are saved, under the capture pattern's name with the first counter no file has taken, so that
// it sits beside the captures it belongs with. None for any other document: its own suggestion
// stands.
std::optional<std::string> screenshotSaveProposal(
    std::string_view suggested, const std::string& folder, std::string_view pattern,
    const std::tm& time, const std::function<bool(const std::string&)>& taken);

}  // namespace nestrel
