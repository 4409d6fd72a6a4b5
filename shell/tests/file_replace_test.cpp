// Saving replaces a file whole or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/failure.h"
#include "core/file_replace.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

namespace fs = std::filesystem;
using test_support::contentsOf;
using test_support::ScratchFolder;

// Checks that replaceFile either puts the new bytes under the name or fails with the old file as
// it was. The tests work on real files in a ScratchFolder, turn a failure into its text, and then
// look at the contents, the permission bits and the folder's entries; the entries are what give
// away a leftover temporary file. Some tests change state that belongs to the whole process,
// namely the umask, the effective user and the file size limit. They put it back before checking
// results, so a failed check does not pass it on to later tests.
std::string failureOf(const std::string& path, std::string_view bytes) {
  try {
    replaceFile(path, bytes);
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  // Success gives this text rather than an empty string, so a test that expected a failure shows
  // plainly what happened. Only CommandFailure is caught; another exception leaves this function
  // and fails the test.
  return "(no failure)";
}

mode_t modeOf(const std::string& path) {
  // Zeroed first, so that a stat that fails gives mode 0, which matches none of the modes expected
  // below.
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The mask drops the file type and keeps the permission bits with the set-ID and sticky bits:
  // 0100644 becomes 0644.
  return info.st_mode & 07777;
}

// Nothing but the named files: no temporary file may be left behind, whatever happened.
std::vector<std::string> entriesOf(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.root())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no set order, so they are sorted before being
  // compared with a list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, WritesANewFileWithTheUsualPermissions) {
  ScratchFolder folder;
  // With this mask the usual 0666 for a new file becomes 0644, whatever umask the tests were
  // started with.
  const mode_t mask = ::umask(022);
  const std::string path = folder.path("new.tolv");
  // The length is given because the text holds a NUL: built from the bare literal, the string
  // would stop after four bytes.
  replaceFile(path, std::string("a\r\nb\0c", 6));
  ::umask(mask);
  EXPECT_EQ(contentsOf(path), std::string("a\r\nb\0c", 6));
  EXPECT_EQ(modeOf(path), 0644u);
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"new.tolv"});
}

TEST(ReplaceFile, ReplacesAnExistingFileKeepingItsPermissions) {
  ScratchFolder folder;
  // The old text is longer than the new, so writing over it in place without cutting it off would
  // leave a tail that the contents check sees.
  const std::string path = folder.write("doc.tolv", "a much longer old document\n");
  ::chmod(path.c_str(), 0640);
  replaceFile(path, "new\n");
  EXPECT_EQ(contentsOf(path), "new\n");
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"doc.tolv"});
}

TEST(ReplaceFile, FollowsASymbolicLink) {
  ScratchFolder folder;
  const std::string real = folder.write("real.tolv", "old");
  // The link's target is relative and so is resolved from the link's own folder, not from the
  // working directory. Renaming over the link's name would turn it into a plain file and leave
  // real.tolv old.
  fs::create_symlink("real.tolv", folder.path("link.tolv"));
  replaceFile(folder.path("link.tolv"), "new");
  EXPECT_TRUE(fs::is_symlink(folder.path("link.tolv")));
  EXPECT_EQ(contentsOf(real), "new");
}

TEST(ReplaceFile, RefusesAReadOnlyFileAndLeavesIt) {
  ScratchFolder folder;
  const std::string path = folder.write("locked.tolv", "old");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(failureOf(path, "new"), "Permission denied (os error 13)");
  EXPECT_EQ(contentsOf(path), "old");
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"locked.tolv"});
}

// Renaming over a file needs only the folder's permission; the file's own must still count.
TEST(ReplaceFile, RefusesAnotherUsersFileInAWritableFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ScratchFolder folder;
  ::chmod(folder.root().c_str(), 0777);
  const std::string path = folder.write("theirs.tolv", "old");
  ::chmod(path.c_str(), 0644);
  // Only the effective user changes. The real user stays root, which is what lets the second
  // seteuid take root back.
  ASSERT_EQ(::seteuid(65534), 0);
  // The text is kept and compared later, so that root is back before the results are checked.
  const std::string failure = failureOf(path, "new");
  ASSERT_EQ(::seteuid(0), 0);
  EXPECT_EQ(failure, "Permission denied (os error 13)");
  EXPECT_EQ(contentsOf(path), "old");
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"theirs.tolv"});
}

// A disk that fills up half-way through: the old document survives, the half-written one does
// not appear. RLIMIT_FSIZE makes the write fail the way a full disk does.
TEST(ReplaceFile, AWriteThatFailsHalfWayLeavesTheOldFile) {
  ScratchFolder folder;
  const std::string path = folder.write("doc.tolv", "the old document\n");
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write return the error "File too large" instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. At 4096 it lies
  // inside the 10000 bytes written below, so the write fails part of the way through.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string failure = failureOf(path, std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(failure, "File too large (os error 27)");
  EXPECT_EQ(contentsOf(path), "the old document\n");
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"doc.tolv"});
}

TEST(ReplaceFile, FailsWithTheSystemsTextWhereNoFileCanBe) {
  ScratchFolder folder;
  fs::create_directory(folder.path("shots"));
  EXPECT_EQ(failureOf(folder.path("shots"), "x"), "Is a directory (os error 21)");
  // A missing parent folder is an error here: replaceFile does not create it.
  EXPECT_EQ(failureOf(folder.path("nowhere/doc.tolv"), "x"),
            "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace nestrel
