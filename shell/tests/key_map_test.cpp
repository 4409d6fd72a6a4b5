// The keyboard rules of the global keys: which keys type a symbol, the lock states Ctrl+Shift+S
// is grabbed under, and auto-repeat told from real presses.
#include <gtest/gtest.h>

#include <vector>

#include "linux/global_keys.h"
#include "linux/key_map.h"

namespace nestrel {
namespace {

using States = std::vector<std::uint16_t>;

constexpr std::uint16_t CS = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t LOCK = XCB_MOD_MASK_LOCK, MOD2 = XCB_MOD_MASK_2, MOD3 = XCB_MOD_MASK_3;

// Keycodes 8 to 11 with two symbols each: s/S, Print/Sys_Req, Num_Lock, Scroll_Lock. The
// modifier table holds two keycodes per modifier; `numLockOn` and `scrollLockOn` name the
// modifier index (0 Shift ... 7 Mod5) the lock keys sit on, or -1.
KeyMap keyboard(int numLockOn, int scrollLockOn) {
  KeyMap map;
  map.firstKeycode = 8;
  map.symbolsPerKeycode = 2;
  map.symbols = {KEYSYM_S, 0x53, KEYSYM_PRINT, 0xff15, KEYSYM_NUM_LOCK, 0, KEYSYM_SCROLL_LOCK, 0};
  map.keycodesPerModifier = 2;
  map.modifiers.assign(16, 0);
  if (numLockOn >= 0) map.modifiers[static_cast<std::size_t>(numLockOn) * 2 + 1] = 10;
  if (scrollLockOn >= 0) map.modifiers[static_cast<std::size_t>(scrollLockOn) * 2] = 11;
  return map;
}

TEST(KeyMap, FindsTheKeysTypingASymbolOnAnyLevel) {
  KeyMap map = keyboard(4, -1);
  EXPECT_EQ(keycodesFor(map, KEYSYM_S), std::vector<xcb_keycode_t>{8});
  EXPECT_EQ(keycodesFor(map, 0x53), std::vector<xcb_keycode_t>{8}) << "S on the second level";
  EXPECT_EQ(keycodesFor(map, KEYSYM_PRINT), std::vector<xcb_keycode_t>{9});
  EXPECT_TRUE(keycodesFor(map, 0x61).empty()) << "no key types a";
  map.symbols.insert(map.symbols.end(), {0, KEYSYM_S});  // a second key types s on level 2
  EXPECT_EQ(keycodesFor(map, KEYSYM_S), (std::vector<xcb_keycode_t>{8, 12}));
}

TEST(ShortcutModifiers, CoverEveryLockStateTheKeyboardHas) {
  struct Case {
    int numLock, scrollLock;
    States states;
    const char* why;
  };
  const Case cases[] = {
      {4, -1, {CS, CS | LOCK, CS | MOD2, CS | LOCK | MOD2}, "Num Lock on Mod2, the usual"},
      {-1, -1, {CS, CS | LOCK}, "no Num Lock key: Caps Lock only"},
      {4,
       5,
       {CS, CS | LOCK, CS | MOD2, CS | LOCK | MOD2, CS | MOD3, CS | LOCK | MOD3, CS | MOD2 | MOD3,
        CS | LOCK | MOD2 | MOD3},
       "Scroll Lock on Mod3 as well"},
      {0, -1, {CS, CS | LOCK}, "a Num Lock on Shift would collide with the shortcut itself"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortcutModifiers(keyboard(c.numLock, c.scrollLock)), c.states) << c.why;
  }
}

TEST(RepeatFilter, CountsOnlyTheFirstPressOfAHeldKey) {
  struct Step {
    bool press;
    xcb_timestamp_t time;
  };
  struct Case {
    std::vector<Step> steps;
    std::vector<bool> fresh;  // one per press
    const char* why;
  };
  const Case cases[] = {
      {{{true, 10}, {false, 20}, {true, 30}, {false, 40}}, {true, true}, "two presses"},
      {{{true, 10}, {false, 500}, {true, 500}, {false, 540}, {true, 540}, {false, 900}},
       {true, false, false},
       "auto-repeat: each release comes with the next press's time"},
      {{{true, 10}, {true, 500}, {true, 540}, {false, 900}},
       {true, false, false},
       "detectable auto-repeat: presses without releases"},
      {{{true, 10}, {false, 500}, {true, 500}, {false, 900}, {true, 1500}},
       {true, false, true},
       "a new press after the repeat ended"},
  };
  for (const Case& c : cases) {
    RepeatFilter filter;
    std::vector<bool> fresh;
    for (const Step& step : c.steps) {
      if (step.press) {
        fresh.push_back(filter.isFreshPress(step.time));
      } else {
        filter.release(step.time);
      }
    }
    EXPECT_EQ(fresh, c.fresh) << c.why;
  }
}

}  // namespace
}  // namespace nestrel
