// The starting values every other unit reads instead of keeping numbers of its own.
#pragma once

#include <string_view>

namespace nestrel {

// Decimal places of the coordinate grid: every number in the model is a multiple of 10^-4.
inline constexpr int DECIMALS = 4;

struct Defaults {
  double strokeWidth;
  double strokeWidthMin;
  double strokeWidthMax;
  double strokeWidthStep;
  double highlightWidth;
  double highlightOpacity;
  double cornerRadius;
  bool filled;
  std::string_view fontFamily;
  double fontSize;
  double lineHeight;
  double arrowHeadLength;
  double arrowHeadHalfWidth;
  double arrowHeadShare;
  double minSampleDistance;
  double hitTolerance;
  double hitToleranceCoarse;
  double handleSize;
  double handleSizeCoarse;
  double rotateHandleGap;
  double rotateSnap;
  double minExtent;
  double spaceWidth;
  double spaceHeight;
  double zoomMin;
  double zoomMax;
};

inline constexpr Defaults DEFAULTS{
    .strokeWidth = 3,
    .strokeWidthMin = 1,
    .strokeWidthMax = 24,
    .strokeWidthStep = 1,
    .highlightWidth = 18,
    .highlightOpacity = 0.35,
    .cornerRadius = 0,
    .filled = false,
    .fontFamily = "sans",
    .fontSize = 18,
    .lineHeight = 1.35,
    .arrowHeadLength = 4,
    .arrowHeadHalfWidth = 2,
    .arrowHeadShare = 0.4,
    .minSampleDistance = 1.5,
    .hitTolerance = 6,
    .hitToleranceCoarse = 14,
    .handleSize = 9,
    .handleSizeCoarse = 22,
    .rotateHandleGap = 18,
    .rotateSnap = 15,
    .minExtent = 1,
    .spaceWidth = 960,
    .spaceHeight = 600,
    .zoomMin = 0.1,
    .zoomMax = 8,
};

}  // namespace nestrel
