// Telling labels and taking their runs.
#include "editor/text/labels.h"

#include <algorithm>

namespace nestrel {

// Tells labels by role, one level deep, and copies out their runs; labelRuns checks nothing
// itself, so isLabel comes first.
bool isLabel(const Primitive& entry) {
  if (entry.role == "text") return true;
  // all_of accepts an empty group, whose runs.front() in openTextEditor would be undefined.
  return entry.role == "group" && !entry.children.empty() &&
         std::all_of(entry.children.begin(), entry.children.end(),
                     [](const Primitive& child) { return child.role == "text"; });
}

std::vector<Primitive> labelRuns(const Primitive& label) {
  if (label.role == "group") return label.children;
  return {label};
}

}  // namespace nestrel
