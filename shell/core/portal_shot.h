// The desktop portal's screenshot exchange without D-Bus: where its answer arrives, what the
// answer means, and the picture file it names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/compose.h"

namespace nestrel {

inline constexpr const char* PORTAL_NO_BUS =
    "capturing the screen needs the desktop portal, but there is no D-Bus session bus";
inline constexpr const char* PORTAL_NO_SERVICE =
    "capturing the screen needs the desktop portal, and none answers on the session bus "
    "(install xdg-desktop-portal and the portal backend of this desktop)";
inline constexpr const char* PORTAL_NO_SCREENSHOT =
    "the desktop portal offers no screenshots on this desktop (its backend for this desktop may "
    "be missing)";
inline constexpr const char* PORTAL_REFUSED =
    "the desktop refused the screenshot or it was cancelled (desktop portal response 1)";
inline constexpr const char* PORTAL_FAILED =
    "the desktop could not take the screenshot (desktop portal response 2)";
inline constexpr const char* PORTAL_NO_FILE =
    "the desktop portal answered the screenshot request without naming a file";
inline constexpr int PORTAL_TIMEOUT_SECONDS = 30;
inline constexpr const char* PORTAL_TIMEOUT =
    "the desktop portal did not answer the screenshot request within 30 seconds";

// The object path on which the portal will answer a request sent with this handle token from the
// connection with this unique name (":1.42" becomes "1_42"). Listening there before sending the
// request is what keeps a quick answer from being lost.
std::string portalRequestPath(std::string_view uniqueName, std::string_view token);

// Nothing for response 0 (success); a CommandFailure with the response's text otherwise.
void checkPortalResponse(std::uint32_t response);

// The local path of a "file://" URI, percent escapes decoded. Fails with a CommandFailure for any
// other scheme, a remote host, a relative path or an escape that decodes to NUL.
std::string pathOfFileUri(std::string_view uri);

// Whether the file lies in one of these folders or below, judged by the folders' real locations
// (symbolic links resolved), so no link or ".." can carry a removal elsewhere.
bool inTemporaryFolder(const std::string& path, const std::vector<std::string>& folders);

// The folders a portal writes passing files to: XDG_RUNTIME_DIR, TMPDIR and /tmp.
std::vector<std::string> temporaryFolders();

// The portal's file as the one photograph of the desktop, at 0,0. Removes the file once read when
// it lies in one of `removable` (the portal leaves it to us there); never otherwise. Fails with a
// CommandFailure naming the file when it is missing, not a regular file, or not a PNG picture.
MonitorShot loadPortalScreenshot(const std::string& path,
                                 const std::vector<std::string>& removable);

}  // namespace nestrel
