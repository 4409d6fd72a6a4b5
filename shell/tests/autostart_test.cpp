// The autostart entry: where it goes, what turns it on and off.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/autostart.h"
#include "core/failure.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using test_support::contentsOf;
using test_support::ScratchFolder;

// These tests cover autostart from the path it uses to the launch flag that asks for it. The path
// is computed from the two folder values passed in, so no case depends on the real environment.
// Writing and removing the entry are then checked on disk inside a scratch folder, including a
// repeat of each. The last test reads the launch arguments.
TEST(Autostart, ThePathFollowsTheBaseDirectoryRules) {
  struct Case {
    // Null stands for a variable that is not set, which is a different input from an empty string
    // although both lead to the fallback under home.
    const char* config;
    const char* home;
    std::optional<std::string> path;
    const char* why;
  };
  const Case cases[] = {
      {"/cfg", "/home/ada", "/cfg/autostart/nestrel.desktop", "XDG_CONFIG_HOME wins"},
      {nullptr, "/home/ada", "/home/ada/.config/autostart/nestrel.desktop", "unset"},
      {"", "/home/ada", "/home/ada/.config/autostart/nestrel.desktop", "empty is unset"},
      {"cfg", "/home/ada", "/home/ada/.config/autostart/nestrel.desktop", "relative is ignored"},
      {nullptr, nullptr, std::nullopt, "nothing to go by"},
  };
  for (const Case& c : cases) EXPECT_EQ(autostartPath(c.config, c.home), c.path) << c.why;
}

TEST(Autostart, OnWritesTheEntryAndOffRemovesIt) {
  ScratchFolder folder;
  const std::string path = folder.path("config/autostart/nestrel.desktop");
  setAutostart(path, true);
  const std::string entry = contentsOf(path);
  EXPECT_EQ(entry, autostartEntry());
  // The newlines on both sides make this match a whole line, so the TryExec line cannot satisfy it
  // by accident.
  EXPECT_NE(entry.find("\nExec=nestrel --tray\n"), std::string::npos);
  EXPECT_NE(entry.find("\nTryExec=nestrel\n"), std::string::npos);
  setAutostart(path, true);  // again: still one entry, same text
  EXPECT_EQ(contentsOf(path), entry);
  setAutostart(path, false);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_NO_THROW(setAutostart(path, false)) << "already off is not a failure";
}

TEST(Autostart, AFolderThatCannotBeMadeFailsWithTheSystemsText) {
  ScratchFolder folder;
  // A regular file takes the name of a parent folder, so the autostart folder cannot be created
  // beneath it.
  const std::string blocker = folder.write("config", "a file where a folder should be");
  try {
    setAutostart(blocker + "/autostart/nestrel.desktop", true);
    FAIL() << "no failure";
  } catch (const CommandFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("(os error "), std::string::npos);
  }
}

TEST(Autostart, TheLaunchAsksOnlyWithTheExactFlag) {
  const char* on[] = {"nestrel", "--autostart=on"};
  const char* off[] = {"nestrel", "--tray", "--autostart=off"};
  // A flag without a value counts as no request, while an unknown value such as yes throws.
  const char* none[] = {"nestrel", "--autostart"};
  const char* own[] = {"--autostart=on"};
  const char* wrong[] = {"nestrel", "--autostart=yes"};
  EXPECT_EQ(autostartRequest(2, on), true);
  EXPECT_EQ(autostartRequest(3, off), false);
  EXPECT_EQ(autostartRequest(2, none), std::nullopt);
  EXPECT_EQ(autostartRequest(1, own), std::nullopt) << "the program's own path is no argument";
  EXPECT_THROW(autostartRequest(2, wrong), std::invalid_argument);
}

}  // namespace
}  // namespace nestrel
