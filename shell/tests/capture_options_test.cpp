// The capture options of the command line: what they ask for, and the message a wrong one gets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/capture_options.h"
#include "core/launch.h"

namespace nestrel {
namespace {

using Args = std::vector<std::string>;

// Each case pairs an argument list with the options it must give. The cases cover both spellings
// of the delay, either order around --capture, and a plain document launch, which must give the
// same default options as a bare --capture.
TEST(CaptureOptions, WhatALaunchAsksFor) {
  struct Case {
    Args args;
    CaptureOptions options;
  };
  const Case cases[] = {
      {{"nestrel", "--capture"}, {}},
      {{"nestrel", "--capture", "--delay", "2"}, {2, false}},
      {{"nestrel", "--delay=60", "--capture"}, {60, false}},
      {{"nestrel", "--capture", "--last-region"}, {0, true}},
      {{"nestrel", "--last-region", "--capture", "--delay", "1"}, {1, true}},
      {{"nestrel", "shot.tolv"}, {}},
  };
  // The second argument labels a failure, so a case needs at least two arguments.
  for (const Case& c : cases) EXPECT_EQ(captureOptions(c.args), c.options) << c.args[1];
}

TEST(CaptureOptions, AWrongOneIsToldAndTakesNothing) {
  struct Case {
    Args args;
    const char* message;
  };
  const Case cases[] = {
      {{"nestrel", "--capture", "--delay", "0"},
       "--delay takes a whole number of seconds from 1 to 60, not \"0\""},
      {{"nestrel", "--capture", "--delay", "61"},
       "--delay takes a whole number of seconds from 1 to 60, not \"61\""},
      {{"nestrel", "--capture", "--delay=two"},
       "--delay takes a whole number of seconds from 1 to 60, not \"two\""},
      {{"nestrel", "--capture", "--delay", "1.5"},
       "--delay takes a whole number of seconds from 1 to 60, not \"1.5\""},
      {{"nestrel", "--capture", "--delay="},
       "--delay takes a whole number of seconds from 1 to 60, not \"\""},
      {{"nestrel", "--capture", "--delay"}, "--delay needs a number of seconds from 1 to 60"},
      {{"nestrel", "--delay", "3"},
       "--delay and --last-region go with --capture, as in: nestrel --capture --delay 3"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because returning at all is the failure. Only std::invalid_argument
      // is caught here, so another exception type would also fail the test.
      captureOptions(c.args);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& wrong) {
      EXPECT_STREQ(wrong.what(), c.message);
    }
  }
}

// The "3" after --delay is a word of its own without dashes, so the search for a document has to
// pass over it along with its option. In --delay=3 the value is part of the option's word.
TEST(CaptureOptions, NoneIsTakenForADocument) {
  EXPECT_EQ(candidateDocument({"nestrel", "--delay", "3", "--capture"}), std::nullopt);
  EXPECT_EQ(candidateDocument({"nestrel", "--last-region", "--capture"}), std::nullopt);
  EXPECT_EQ(candidateDocument({"nestrel", "--delay=3", "--capture"}), std::nullopt);
  EXPECT_EQ(candidateDocument({"nestrel", "shot.tolv"}), "shot.tolv");
}

}  // namespace
}  // namespace nestrel
