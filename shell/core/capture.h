// The frozen desktop a capture holds while the overlay is open, and the records that describe it
// on the wire.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/image.h"
#include "core/json.h"

namespace nestrel {

inline constexpr const char* NOTHING_CAPTURED = "nothing has been captured";

struct FrozenCapture {
  // The composed desktop's pixels. Shared, never changed: the overlay window paints them while
  // the slot may already hold the next capture, and tens of megabytes are not copied for that.
  // A PNG file is made of them only when one is asked for.
  std::shared_ptr<const RgbaImage> pixels;
  std::uint32_t width = 0, height = 0;
  std::int32_t originX = 0, originY = 0;  // virtual-screen position of its top-left corner
};

// One window's visible frame, in capture pixels from the frozen desktop's top-left corner.
struct WindowFrame {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

Json toJson(const WindowFrame& frame);

// The answer of captured_desktop: the held picture as a PNG in base64, with its size.
Json desktopAnswer(const FrozenCapture& capture);

// The one slot that holds a FrozenCapture, touched only under its lock, and the two flags a
// capture leaves for its end, shared without it.
struct CaptureSlot {
  std::mutex lock;
  std::optional<FrozenCapture> capture;
  bool capturing = false;  // a capture is between hiding the main window and holding its picture
  std::atomic<bool> wasVisible{false};    // the main window was visible when the capture began
  std::atomic<bool> wasMaximized{false};  // and maximized, when the last capture succeeded
};

}  // namespace nestrel
