// Recovery copies of documents with unsaved changes: where they live, what they are called, which
// of them are offered after a crash, in what order, and how a damaged one is described.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nestrel {

// $XDG_STATE_HOME/nestrel/recovery, or ~/.local/state/nestrel/recovery when XDG_STATE_HOME is
// unset or not absolute (as the base directory rules say); none when neither is known.
std::optional<std::string> recoveryFolder(const char* xdgStateHome, const char* home);

// The name of the copy an editor keeps: the UTC time its first copy was written, to the
// millisecond, and its process number, so that copies of several editors (one crashed, the next
// one killed) never share a name and read in order of their start: "20261218-142305.123-4821.tolv".
std::string recoveryFileName(std::chrono::system_clock::time_point firstWritten, long pid);
// Whether a file name is that of a copy.
bool isRecoveryFileName(std::string_view name);

// What a copy looks like from its first and last bytes: the document's title, or why it cannot
// be opened. The reader has the last word when it is opened; this only keeps a file that is
// plainly no document from being offered as one.
struct CopyLook {
  std::string title;                  // empty when the document has none or is damaged
  std::optional<std::string> damage;  // "is empty", "is not a nestrel document", ...
};
CopyLook lookAtCopy(std::string_view head, std::string_view tail, std::uint64_t size);

struct RecoveredDocument {
  std::string path;
  std::string name;  // the file name
  std::chrono::system_clock::time_point changedAt;
  std::uint64_t size = 0;
  std::string title;
  std::optional<std::string> damage;  // why it cannot be opened; listed all the same
};

// The copies in the folder, newest change first (the name breaks ties, newer start first). The
// temporary file of a write that a crash interrupted is stale and removed; anything else that
// is not a copy is left alone. A copy that cannot be read is listed with the system's text as
// its damage. A folder that does not exist holds nothing.
std::vector<RecoveredDocument> listRecovered(const std::string& folder);

// Puts the text in the folder under the name, atomically, creating the folder for the owner
// alone: a copy can hold a screenshot of anything that was on the screen. Throws CommandFailure
// with the system's text.
void writeRecoveryCopy(const std::string& folder, const std::string& name, std::string_view text);

// Removes a copy; one that is already gone is no failure. Throws CommandFailure with the
// system's text.
void discardRecoveryCopy(const std::string& path);

// Reads a whole copy to open it. Throws CommandFailure with the system's text, or with
// "stream did not contain valid UTF-8".
std::string readRecoveryCopy(const std::string& path);

}  // namespace nestrel
