// The desktop portal's screenshot answer: request paths, responses and the returned file.
#include "core/portal_shot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/failure.h"
#include "core/png.h"
#include "core/read_all.h"

namespace nestrel {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

CommandFailure fileFailure(const std::string& path, const std::string& why) {
  return CommandFailure("the desktop portal's screenshot file " + path + " " + why);
}

// The whole file, which must be a regular one: a pipe or a device named by a broken portal would
// otherwise block or never end.
std::string readRegularFile(const std::string& path) {
  // O_NONBLOCK lets the open of a named pipe return at once even with no writer, so the check
  // below gets to run and refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int code = errno;
    if (code == ENOENT) throw fileFailure(path, "is missing");
    throw fileFailure(path, "cannot be read: " + osErrorText(code));
  }
  struct stat info {};
  // The open descriptor is examined, not the path, so the file checked is the file read even if
  // the path is replaced meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw fileFailure(path, "is not a regular file");
  }
  std::string bytes;
  const int failed = readAll(fd, bytes);
  ::close(fd);
  if (failed) throw fileFailure(path, "cannot be read: " + osErrorText(failed));
  return bytes;
}

}  // namespace

std::string portalRequestPath(std::string_view uniqueName, std::string_view token) {
  // An object path element may hold only letters, digits and underscores, so the leading colon
  // goes and dots become underscores. The token is inserted unchanged and must already keep to
  // those characters.
  std::string sender(uniqueName.substr(uniqueName.starts_with(':') ? 1 : 0));
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

void checkPortalResponse(std::uint32_t response) {
  switch (response) {
    case 0:
      return;
    case 1:
      throw CommandFailure(PORTAL_REFUSED);
    case 2:
      throw CommandFailure(PORTAL_FAILED);
    default:
      throw CommandFailure("the desktop portal ended the screenshot request with response " +
                           std::to_string(response));
  }
}

std::string pathOfFileUri(std::string_view uri) {
  const auto refuse = [&uri](const char* why) {
    return CommandFailure("the desktop portal named its screenshot by " + std::string(uri) + ", " +
                          why);
  };
  constexpr std::string_view scheme = "file://";
  if (uri.size() < scheme.size() ||
      !std::equal(scheme.begin(), scheme.end(), uri.begin(),
                  [](char a, char b) { return a == std::tolower(b); })) {
    throw refuse("which is not a local file");
  }
  std::string_view rest = uri.substr(scheme.size());
  // Without a slash, host is the whole remainder, so "localhost" alone passes the host test and is
  // then refused for naming no file.
  const std::size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (host != "" && host != "localhost") throw refuse("which lies on another computer");
  if (slash == std::string_view::npos) throw refuse("which names no file");
  rest = rest.substr(slash);
  std::string path;
  // The raw character is tested before decoding, so an escaped ? or # belongs to the name while a
  // bare one ends the path: "/tmp/a%20b%23.png?x" gives "/tmp/a b#.png".
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside rest, and low is looked up only when high is valid, so a "%4" at
    // the end is refused without reading past it. For "%2F", 2 * 16 + 15 is 47, a slash.
    const int high = i + 2 < rest.size() ? hexDigit(rest[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(rest[i + 2]) : -1;
    if (low < 0) throw refuse("which holds a broken escape");
    // A NUL would end the path early at c_str(), so open and unlink would act on a shorter name
    // than the one given.
    if (high == 0 && low == 0) throw refuse("which holds a NUL character");
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

bool inTemporaryFolder(const std::string& path, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  if (!file.is_absolute() || !file.has_filename()) return false;
  // The file itself may be a link: removing it removes the link, never what it points to.
  const fs::path parent = fs::canonical(file.parent_path(), error);
  if (error) return false;
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    const fs::path root = fs::canonical(folder, error);
    if (error) continue;
    // Whole path components are compared: the root /tmp is matched to its end by the parent
    // /tmp/shots, but not by /tmpfiles.
    const auto [rootEnd, parentAt] =
        std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
    if (rootEnd == root.end()) return true;
  }
  return false;
}

std::vector<std::string> temporaryFolders() {
  std::vector<std::string> folders{"/tmp"};
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    if (const char* value = std::getenv(name); value && *value == '/') folders.emplace_back(value);
  }
  return folders;
}

MonitorShot loadPortalScreenshot(const std::string& path,
                                 const std::vector<std::string>& removable) {
  // The bytes are in memory before the unlink, and a read that throws leaves the file where it is.
  const std::string file = readRegularFile(path);
  // A file that is read, good or bad, is ours to clear away; one elsewhere belongs to the person.
  if (inTemporaryFolder(path, removable)) ::unlink(path.c_str());
  if (!pngHeader(file)) throw fileFailure(path, "is not a PNG picture");
  RgbaImage picture;
  try {
    picture = decodePng(file);
  } catch (const CommandFailure& failure) {
    // The decoder sees only bytes, so the path is added to its failure here.
    throw fileFailure(path, std::string("cannot be read: ") + failure.what());
  }
  return MonitorShot{0, 0, picture.width, picture.height, std::move(picture.pixels)};
}

}  // namespace nestrel
