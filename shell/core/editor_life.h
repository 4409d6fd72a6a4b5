// When the editor program runs: started early for a capture, ended when nobody needs it, and
// how long a capture waits for the editor's window to leave the screen.
#pragma once

#include <chrono>
#include <optional>

namespace nestrel {

using LifeClock = std::chrono::steady_clock;

// A hidden editor whose document is kept (saved, or a screenshot already on the clipboard) ends
// after this long: starting it again costs less than holding a web engine all day.
inline constexpr std::chrono::seconds EDITOR_IDLE_LIMIT{60};

// What the resident program knows of its editor.
struct EditorLife {
  bool running = false;
  bool visible = false;
  // Started when an overlay showed, so that the screenshot is on screen soon after Enter; it ends
  // again with a cancelled capture unless a person had the editor open before.
  bool startedForCapture = false;
  // The editor says whether its document holds work that is neither saved nor on the clipboard.
  bool unsaved = false;
  std::optional<LifeClock::time_point> hiddenSince;
};

enum class EditorAction { None, Start, End };

// The overlay is on screen: the editor starts in the background unless it runs.
EditorAction overlayShown(EditorLife& life);
// The capture was cancelled: an editor started only for it ends.
EditorAction captureCancelled(EditorLife& life);
// The capture was delivered: the editor shows it, so it is the person's now.
void captureDelivered(EditorLife& life);

// The editor's window was shown or hidden, or its program started or ended.
void editorShown(EditorLife& life);
void editorHidden(EditorLife& life, LifeClock::time_point now);
// A program starts with its window hidden.
void editorStarted(EditorLife& life, LifeClock::time_point now);
void editorEnded(EditorLife& life);

// Whether a hidden editor should end now: hidden long enough, and nothing in it unsaved.
bool idleEditorEnds(const EditorLife& life, LifeClock::time_point now,
                    std::chrono::milliseconds limit = EDITOR_IDLE_LIMIT);

// How long a capture waits before photographing the desktop. With no window of ours on screen
// there is nothing to wait for; with the editor's window shown, the photograph waits until the
// window is off the screen, never longer than the old fixed wait.
struct CaptureWait {
  bool forEditor = false;
  std::chrono::milliseconds limit{0};
};
inline constexpr std::chrono::milliseconds EDITOR_HIDE_LIMIT{220};
// A compositing desktop draws the frame without the window one refresh after the unmap.
inline constexpr std::chrono::milliseconds COMPOSITOR_FRAME{17};
CaptureWait captureWait(bool editorVisible);

}  // namespace nestrel
