// The rules are small, but they decide when a person's work can be lost: each one leans towards
// keeping the editor when in doubt.
#include "core/editor_life.h"

namespace nestrel {

// Tracks the editor program as a small state that the caller updates with each event. Start and
// End are only requests: running changes when the caller reports editorStarted or editorEnded.
// startedForCapture outlives editorStarted, so a later cancel can still tell whom the editor was
// started for.
EditorAction overlayShown(EditorLife& life) {
  if (life.running) return EditorAction::None;
  life.startedForCapture = true;
  return EditorAction::Start;
}

EditorAction captureCancelled(EditorLife& life) {
  if (!life.running || !life.startedForCapture || life.visible || life.unsaved) {
    life.startedForCapture = false;
    return EditorAction::None;
  }
  life.startedForCapture = false;
  return EditorAction::End;
}

void captureDelivered(EditorLife& life) {
  life.startedForCapture = false;
}

void editorShown(EditorLife& life) {
  life.visible = true;
  life.startedForCapture = false;
  life.hiddenSince.reset();
}

void editorHidden(EditorLife& life, LifeClock::time_point now) {
  life.visible = false;
  // A repeated report keeps the first time, so it cannot put off the idle end.
  if (!life.hiddenSince) life.hiddenSince = now;
}

void editorStarted(EditorLife& life, LifeClock::time_point now) {
  life.running = true;
  life.visible = false;
  life.unsaved = false;
  life.hiddenSince = now;
}

void editorEnded(EditorLife& life) {
  life = EditorLife{};
}

bool idleEditorEnds(const EditorLife& life, LifeClock::time_point now,
                    std::chrono::milliseconds limit) {
  // An editor started for a capture is not idle while that capture is still open, however long the
  // person takes to choose.
  if (!life.running || life.visible || life.unsaved || life.startedForCapture) return false;
  return life.hiddenSince && now - *life.hiddenSince >= limit;
}

CaptureWait captureWait(bool editorVisible) {
  if (!editorVisible) return {};
  return {true, EDITOR_HIDE_LIMIT};
}

}  // namespace nestrel
