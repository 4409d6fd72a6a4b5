// The worlds the file commands and the host bridge reach: the platform's files, pictures and
// clipboard, and the desktop shell's command channel. The page implements them; tests use doubles.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/host/json.h"
#include "editor/pictures/pixel_size.h"
#include "editor/pictures/raster_plan.h"
#include "model/document.h"
#include "svg/xml_tree.h"

namespace nestrel {

// A failure as the platform reports it: its message, and its name where the platform names its
// errors ("AbortError" for a cancelled save picker; "Refusal" for the reader's refusal).
struct Failure {
  std::string message;
  std::string name;
};

inline constexpr std::string_view ABORT_ERROR = "AbortError";
inline constexpr std::string_view REFUSAL = "Refusal";

// Work that completes later on the editor's own thread, by exactly one of the two.
template <typename T>
struct Then {
  std::function<void(T)> done;
  std::function<void(const Failure&)> failed;
};

// A file that came in by the chooser, a drop or a paste: its name, the type the platform
// guessed, its size, and a way to read its bytes once it is known to be wanted.
struct IncomingFile {
  std::string name;
  std::string type;
  double size = 0;
  std::function<void(Then<std::string>)> read;
};

// One item of a paste: its type, and the file it yields, if any.
struct ClipboardItem {
  std::string type;
  std::optional<IncomingFile> file;
};

// What the platform offers a page: pictures, files and the clipboard.
class Files {
 public:
  virtual ~Files() = default;
  // Whether the platform has a save-file picker, and clipboard image items.
  virtual bool hasSavePicker() const = 0;
  virtual bool hasClipboardImages() const = 0;
  // The platform's XML parser, contained against hostile files as the native one is.
  virtual XmlNode readXml(std::string_view text) = 0;
  // The decoded picture's natural size; fails with "the browser could not decode that image".
  virtual void imageSize(const ImageSource& source, Then<PixelSize> then) = 0;
  // The layers drawn in order over a transparent canvas of that many pixels, encoded as PNG.
  virtual void rasterise(const std::vector<RasterLayer>& layers, int width, int height,
                         Then<std::string> then) = 0;
  // Starts a download of the bytes under the name; the address lives 10 s.
  virtual void download(const std::string& bytes, std::string_view name, std::string_view type) = 0;
  // A file chooser; completes with the first chosen file. A dismissed chooser never completes.
  virtual void pick(std::string_view accept, std::function<void(IncomingFile)> chosen) = 0;
  // The save picker offering the name and the ".tolv" type, then the bytes written into the
  // chosen file; completes with the name the page keeps its handle under. Cancelling fails with
  // an "AbortError".
  virtual void saveAs(std::string_view name, const std::string& bytes, Then<std::string> then) = 0;
  // The bytes written into the file behind a handle the save picker gave, replacing it.
  virtual void writeTo(const std::string& handle, const std::string& bytes, Then<bool> then) = 0;
  // One clipboard item of type "image/png".
  virtual void copyPng(const std::string& png, Then<bool> then) = 0;
};

// The desktop shell's command channel, present only inside the shell.
class Shell {
 public:
  virtual ~Shell() = default;
  // Sends a command with its named arguments; `bytes`, when given, travels as the argument
  // "bytes". Completes with the answer or fails with the shell's own text.
  virtual void invoke(std::string_view command, const JsonObject& args, const std::string* bytes,
                      Then<Json> then) = 0;
  // Subscribes to an event; returns what ends the subscription.
  virtual std::function<void()> listen(std::string_view event,
                                       std::function<void(const Json& payload)> handler) = 0;
  // The document changed: the desktop program keeps a recovery copy of unsaved work. Nothing
  // answers, and nothing waits.
  virtual void changed() {}
};

// What the editor holds of its host: set once before start-up, never changed.
struct HostLink {
  Files* files = nullptr;
  Shell* shell = nullptr;  // none in a plain page
  // Whether the shell managed to put the last capture on the clipboard.
  bool captureWasCopied = false;
  // The history's count of changes when the shell last heard of one.
  std::uint64_t changesTold = 0;
};

}  // namespace nestrel
