// The spacing of capture requests from the global triggers.
#include <gtest/gtest.h>

#include <vector>

#include "core/trigger_gate.h"

namespace nestrel {
namespace {

using std::chrono::milliseconds;

// Feeds TriggerGate made-up clock times, so the tests check spacing without waiting. Each table
// row gets a fresh gate of 300 ms and compares the whole list of answers, so one row cannot
// influence the next.
TEST(TriggerGate, SpacesRequestsFromTheLastAdmittedOne) {
  struct Case {
    std::vector<int> at;  // trigger times, ms
    std::vector<bool> admitted;
    const char* why;
  };
  const Case cases[] = {
      {{0}, {true}, "the first trigger always asks"},
      {{0, 299}, {true, false}, "sooner than the spacing is the same request"},
      {{0, 300}, {true, true}, "exactly the spacing later asks again"},
      {{0, 200, 400}, {true, false, true}, "a refused trigger does not push the next one back"},
      {{1000, 1000}, {true, false}, "two at the same moment are one"},
  };
  for (const Case& c : cases) {
    TriggerGate gate(milliseconds(300));
    std::vector<bool> admitted;
    for (const int at : c.at)
      admitted.push_back(gate.admit(TriggerGate::Clock::time_point(milliseconds(at))));
    EXPECT_EQ(admitted, c.admitted) << c.why;
  }
}

// Triggers arrive every 10 ms from 0 to 990. At the table's spacing of 300 ms, those at 0, 300,
// 600 and 900 are admitted, which makes four.
TEST(TriggerGate, ABurstOfAHundredInASecondAsksAtMostFourTimes) {
  TriggerGate gate;
  int asked = 0;
  for (int i = 0; i < 100; ++i)
    asked += gate.admit(TriggerGate::Clock::time_point(milliseconds(i * 10)));
  EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace nestrel
