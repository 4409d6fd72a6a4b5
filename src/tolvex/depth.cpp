// Depth walks with an explicit stack: each entry is a value, its depth and the next of its
// children to visit, so deep values cost no call stack and wide ones are not pushed whole.
#include "tolvex/depth.h"

#include <algorithm>
#include <vector>

namespace tolvex {

namespace {

// The depth of value, or the first depth seen above cap.
std::size_t depthUpTo(const TolvexValue& value, std::size_t cap) {
  struct Entry {
    const TolvexValue* value;
    std::size_t depth;
    std::size_t next;
  };
  std::vector<Entry> stack{{&value, 1, 0}};
  std::size_t deepest = 1;
  while (!stack.empty()) {
    Entry& top = stack.back();
    if (top.depth > cap) return top.depth;
    if (top.next == top.value->childCount()) {
      stack.pop_back();
      continue;
    }
    const TolvexValue& child = top.value->child(top.next++);
    std::size_t depth = top.depth + 1;
    deepest = std::max(deepest, depth);
    stack.push_back({&child, depth, 0});
  }
  return deepest;
}

}  // namespace

std::size_t valueDepth(const TolvexValue& value) {
  return depthUpTo(value, MAX_DEPTH);
}

bool deeperThan(const TolvexValue& value, std::size_t limit) {
  return depthUpTo(value, limit) > limit;
}

}  // namespace tolvex
