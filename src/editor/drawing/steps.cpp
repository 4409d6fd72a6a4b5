// Placing step markers and restarting their numbers.
#include "editor/drawing/steps.h"

#include <cmath>

#include "editor/chrome/chrome.h"
#include "editor/chrome/messages.h"
#include "editor/drawing/markers.h"
#include "editor/repaint/commit.h"
#include "generated/surface.h"
#include "model/scene.h"

namespace nestrel {

void settleRestart(State& state) {
  // Undo can take the identifier counter back below where the restart was chosen; markers placed
  // from there on still belong to the restarted run.
  if (state.stepRestart && state.doc.nextId < state.stepRestart->since) {
    state.stepRestart->since = state.doc.nextId;
  }
}

std::string nextStepNumber(const Editor& editor) {
  return nextStep(editor.state.doc, editor.state.stepRestart);
}

std::vector<Placement> stepParts(const Editor& editor, Point at) {
  const State& state = editor.state;
  return markerParts(at, nextStepNumber(editor), markerRadius(state.width), state.colour);
}

void placeStep(Editor& editor, Point at) {
  settleRestart(editor.state);
  const State& state = editor.state;
  const std::string number = nextStepNumber(editor);
  const bool taken = stepTaken(state.doc, number);
  const std::vector<Placement> parts =
      markerParts(at, number, markerRadius(state.width), state.colour);
  commit(editor, [&](GraphicDocument& doc) { placeGroup(doc, parts); });
  if (taken) {
    say(editor, "step " + number + " is now in the picture more than once", MessageKind::Warn);
  }
}

void chooseNextStep(Editor& editor, double value) {
  State& state = editor.state;
  if (!std::isfinite(value) || value < sliderBound("step-min").value_or(1) ||
      value > sliderBound("step-max").value_or(1) || std::floor(value) != value) {
    // The field shows what was typed: it is told the number again.
    editor.screen.chrome.nextStep.reset();
    paintChrome(editor);
    return;
  }
  const std::string from = std::to_string(static_cast<long long>(value));
  if (from == nextStep(state.doc, std::nullopt)) {
    state.stepRestart.reset();
  } else {
    state.stepRestart = StepRestart{from, state.doc.nextId};
  }
  paintChrome(editor);
}

}  // namespace nestrel
