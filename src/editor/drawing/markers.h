// Step markers: a filled circle with a number on it, placed as a group of an ellipse and one text
// run so that every reader of the format draws it, and recognised again from that shape alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/state.h"
#include "model/document.h"
#include "model/scene.h"
#include "model/styles.h"

namespace nestrel {

// The circle's radius for a marker placed with the width control at `width`.
double markerRadius(double width);

// The colour the number is written in on a circle of `colour`: white or near-black, whichever
// contrasts more with it. A colour that is no "#rrggbb" gets white.
std::string numberColour(std::string_view colour);

// The two members of a marker centred on `centre`: the circle filled with `colour`, then the
// number centred on it in numberColour(colour). `number` is decimal digits.
std::vector<Placement> markerParts(Point centre, std::string_view number, double radius,
                                   const std::string& colour);

// The number a top-level entry shows when it is a marker: a group of exactly an ellipse with a
// fill and then one text run whose content is a positive integer written plainly ("7", never
// "07", "+7" or " 7"). Nothing for anything else.
std::optional<std::string> markerNumber(const Primitive& entry, const GraphicDocument& doc);

// Decimal numbers without leading zeros, compared by value; and the number one above.
bool numberBelow(std::string_view a, std::string_view b);
std::string numberAfter(std::string_view n);

// The number the next click places: one above the highest marker in the document ("1" without
// any), or after a restart, the number chosen then, and after it one above the highest marker
// placed since.
std::string nextStep(const GraphicDocument& doc, const std::optional<StepRestart>& restart);

// Whether a top-level marker already shows `number`.
bool stepTaken(const GraphicDocument& doc, std::string_view number);

// The marker showing `number` instead, its text sized for the new count of digits.
Primitive renumbered(const Primitive& marker, std::string_view number);

// A marker's circle takes the colour and its number the colour that reads on it.
StyleChange recolourMarker(std::string colour);

// The marker scaled about its circle's centre so that the circle has the radius the width
// control gives, or nothing when it has that radius already.
std::optional<Primitive> resizedMarker(const Primitive& marker, double width);

}  // namespace nestrel
