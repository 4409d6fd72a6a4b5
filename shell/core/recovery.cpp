// Recovery copies on disk. Listing never fails as a whole: a copy that cannot be read is still
// offered, with the reason, so that the person can at least discard it.
#include "core/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/documents.h"
#include "core/failure.h"
#include "core/file_replace.h"
#include "core/utf8_text.h"

namespace nestrel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view SUFFIX = ".tolv";
// "20261218-142305.123-" and at least one digit of the process number.
constexpr std::size_t STAMP = 20;
// The temporary file of the one file writer (src/files/native/replace_file.cpp).
constexpr std::string_view TEMPORARY_PREFIX = ".nestrel-";
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
// Enough of a copy's start to hold its header and title, however long the title.
constexpr std::size_t HEAD = 64 * 1024;
constexpr std::size_t TAIL = 64;

bool digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string twoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// The title's string as the writer wrote it, its escapes read back; none when the line is not
// one the writer makes.
std::optional<std::string> quoted(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 'n':
      case 't':
      case 'r':
        out += ' ';
        break;
      default:
        out += text[i];  // \" and \\ stand for themselves; \u{...} is rare in a title
    }
  }
  return std::nullopt;
}

std::chrono::system_clock::time_point modified(const struct stat& info) {
  using namespace std::chrono;
  return system_clock::time_point(duration_cast<system_clock::duration>(
      seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
}

RecoveredDocument describe(const fs::path& file) {
  RecoveredDocument copy;
  copy.path = file.string();
  copy.name = file.filename().string();
  struct stat info {};
  if (::stat(copy.path.c_str(), &info) != 0) {
    copy.damage = "cannot be read: " + osErrorText(errno);
    return copy;
  }
  copy.changedAt = modified(info);
  copy.size = static_cast<std::uint64_t>(info.st_size);
  std::ifstream in(copy.path, std::ios::binary);
  if (!in) {
    copy.damage = "cannot be read: " + osErrorText(errno);
    return copy;
  }
  std::string head(std::min<std::uint64_t>(copy.size, HEAD), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::string tail(std::min<std::uint64_t>(copy.size, TAIL), '\0');
  in.seekg(-static_cast<std::streamoff>(tail.size()), std::ios::end);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (!in) {
    copy.damage = "cannot be read: " + osErrorText(errno ? errno : EIO);
    return copy;
  }
  CopyLook look = lookAtCopy(head, tail, copy.size);
  copy.title = std::move(look.title);
  copy.damage = std::move(look.damage);
  return copy;
}

}  // namespace

std::optional<std::string> recoveryFolder(const char* xdgStateHome, const char* home) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
    return std::string(xdgStateHome) + "/nestrel/recovery";
  }
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/state/nestrel/recovery";
  }
  return std::nullopt;
}

std::string recoveryFileName(std::chrono::system_clock::time_point firstWritten, long pid) {
  using namespace std::chrono;
  const auto since = firstWritten.time_since_epoch();
  const std::time_t seconds = duration_cast<std::chrono::seconds>(since).count();
  const long long millis = duration_cast<milliseconds>(since).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%s%s-%s%s%s.%03lld-", utc.tm_year + 1900,
                twoDigits(utc.tm_mon + 1).c_str(), twoDigits(utc.tm_mday).c_str(),
                twoDigits(utc.tm_hour).c_str(), twoDigits(utc.tm_min).c_str(),
                twoDigits(utc.tm_sec).c_str(), millis);
  return stamp + std::to_string(pid) + std::string(SUFFIX);
}

bool isRecoveryFileName(std::string_view name) {
  if (!endsWith(name, SUFFIX) || name.size() <= STAMP + SUFFIX.size()) return false;
  const std::string_view stem = name.substr(0, name.size() - SUFFIX.size());
  return digits(stem.substr(0, 8)) && stem[8] == '-' && digits(stem.substr(9, 6)) &&
         stem[15] == '.' && digits(stem.substr(16, 3)) && stem[19] == '-' &&
         digits(stem.substr(STAMP));
}

CopyLook lookAtCopy(std::string_view head, std::string_view tail, std::uint64_t size) {
  CopyLook look;
  if (size == 0) {
    look.damage = "is empty";
    return look;
  }
  // Where the head stops short of the end, it may cut a character in two: the bytes of that one
  // character, at most three, are not looked at.
  std::string_view checked = head;
  while (head.size() < size && !checked.empty() && !isValidUtf8(checked) &&
         head.size() - checked.size() < 3 && static_cast<unsigned char>(checked.back()) >= 0x80) {
    checked.remove_suffix(1);
  }
  if (!isValidUtf8(checked) || head.find('\0') != std::string_view::npos) {
    look.damage = "is not text";
    return look;
  }
  if (head.substr(0, 9) != "%tolvex 0") {
    look.damage = "is not a nestrel document";
    return look;
  }
  std::string_view end = tail;
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) {
    end.remove_suffix(1);
  }
  if (end.empty() || end.back() != '}') {
    look.damage = "is cut short";
    return look;
  }
  constexpr std::string_view TITLE = "\n  title \"";
  const std::size_t at = head.find(TITLE);
  if (at != std::string_view::npos) {
    if (auto title = quoted(head.substr(at + TITLE.size()))) look.title = std::move(*title);
  }
  return look;
}

std::vector<RecoveredDocument> listRecovered(const std::string& folder) {
  std::vector<RecoveredDocument> copies;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return copies;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(TEMPORARY_PREFIX) && endsWith(name, TEMPORARY_SUFFIX)) {
      // Only a write that never finished leaves one behind: its copy is still the one before.
      fs::remove(entry.path(), error);
      continue;
    }
    if (!isRecoveryFileName(name)) continue;
    copies.push_back(describe(entry.path()));
  }
  std::sort(copies.begin(), copies.end(),
            [](const RecoveredDocument& a, const RecoveredDocument& b) {
              if (a.changedAt != b.changedAt) return a.changedAt > b.changedAt;
              return a.name > b.name;
            });
  return copies;
}

void writeRecoveryCopy(const std::string& folder, const std::string& name, std::string_view text) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw osFailure(error.value());
  // Made for the owner alone, and made so again should it have been opened up.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  replaceFile(folder + "/" + name, text);
}

void discardRecoveryCopy(const std::string& path) {
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) throw osFailure(errno);
}

std::string readRecoveryCopy(const std::string& path) {
  return read_document(path).text;
}

}  // namespace nestrel
