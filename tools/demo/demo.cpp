// A look at what the model does so far: numbers on the grid and content-named styles.
#include <cstdio>

#include "model/numbers.h"
#include "model/styles.h"

// Prints sample numbers beside their qs and fmt forms, then interns a stroke style, a fill style
// and the first one again in a single document to show the names they get.
int main() {
  using namespace nestrel;
  std::puts("numbers on the grid (input -> q -> fmt):");
  for (const double x : {1.23456, 0.00035, 0.03125, -0.00004, 0.1 + 0.2}) {
    // Seventeen significant digits expose the binary rounding of the input: 0.1 + 0.2 appears as
    // 0.30000000000000004.
    std::printf("  %-22.17g %-8s %s\n", x, qs(x).c_str(), fmt(x).c_str());
  }
  GraphicDocument doc;
  const Style pen{std::nullopt, StrokeSet{std::string("#e5484d"), 3, std::nullopt,
                                          std::string("round"), std::string("round")}};
  const Style text{FillSet{std::string("#e5484d")}, std::nullopt};
  std::printf("pen stroke style:  %s\n", intern(doc, pen).c_str());
  std::printf("text fill style:   %s\n", intern(doc, text).c_str());
  std::printf("the same pen again: %s (%zu styles held)\n", intern(doc, pen).c_str(),
              doc.styles.size());
}
