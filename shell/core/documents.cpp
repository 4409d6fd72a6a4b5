// Whole-file reads with the system's own error texts.
#include "core/documents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "core/base64.h"
#include "core/failure.h"
#include "core/read_all.h"
#include "core/utf8_text.h"

namespace nestrel {

// Opens files for the page and answers questions about their paths. read_document and read_picture
// both take their bytes from readBytes, which turns a system error into a CommandFailure; a
// document must then pass the UTF-8 check, while a picture goes out as base64 whatever its bytes
// are. Paths and names pass through lossyUtf8, because a Linux path may hold bytes that JSON text
// cannot.
Json toJson(const OpenedDocument& document) {
  return Json{{"path", document.path}, {"name", document.name}, {"text", document.text}};
}

std::string fileNameOf(const std::string& path) {
  // A "." inside a path names the folder before it, so "notes/." has the name "notes";
  // ".." and the root name no file.
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets the last part be taken even when it is empty: "a/b/" gives "a", "b" and an empty
  // part that is dropped, so the name is "b".
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts.empty() || parts.back() == "..") return "untitled";
  return lossyUtf8(parts.back());
}

namespace {

std::string readBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw osFailure(errno);
  std::string bytes;
  // The error code comes back as a value, so close() cannot overwrite it through errno before it
  // is thrown.
  const int failed = readAll(fd, bytes);
  ::close(fd);
  if (failed) throw osFailure(failed);
  return bytes;
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

OpenedDocument read_document(const std::string& path) {
  std::string bytes = readBytes(path);
  if (!isValidUtf8(bytes)) throw CommandFailure(NOT_UTF8);
  return OpenedDocument{lossyUtf8(path), fileNameOf(path), std::move(bytes)};
}

std::optional<std::string> pictureTypeOf(const std::string& name) {
  // Only the text after the last dot counts: "shot.old.PNG" gives "png", and a name ending in a
  // dot gives an empty extension that matches nothing.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string extension = lower(name.substr(dot + 1));
  if (extension == "svg") return "image/svg+xml";
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "webp") return "image/webp";
  if (extension == "gif") return "image/gif";
  return std::nullopt;
}

Json read_picture(const std::string& path, const std::string& type) {
  return Json{{"path", lossyUtf8(path)},
              {"name", fileNameOf(path)},
              {"type", type},
              {"base64", base64(readBytes(path))}};
}

bool somethingExistsAt(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link whose target is gone counts as nothing there, as does a
  // path that stat fails on for another reason.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

}  // namespace nestrel
