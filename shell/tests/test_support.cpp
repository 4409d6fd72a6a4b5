// Scratch folders for the file tests.
#include "tests/test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace nestrel::test_support {

// Makes a uniquely named folder under the system's temporary directory and removes it with its
// contents when the object goes. Names are joined to that root, and a file can be written only
// where its parent folder already exists.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nestrel-shell-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken rights away, and without them the folder could not be emptied. The error
  // codes keep the destructor from throwing.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

std::string ScratchFolder::path(std::string_view name) const {
  return (root_ / name).string();
}

std::string ScratchFolder::write(std::string_view name, std::string_view bytes) const {
  const std::string file = path(name);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace nestrel::test_support
