// A scratch folder per test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nestrel::test_support {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path(std::string_view name) const;
  std::string write(std::string_view name, std::string_view bytes) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

std::string contentsOf(const std::string& path);

}  // namespace nestrel::test_support
