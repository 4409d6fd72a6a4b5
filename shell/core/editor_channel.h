// The channel between nestrel and its editor program: framed messages, each a JSON header and an
// optional body of raw bytes, so that a screenshot crosses as its bytes and never as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace nestrel {

// What one side tells the other. `type` names it ("command", "answer", "event", ...); the rest of
// the header is that type's fields. `body` carries bytes that would be costly as JSON.
struct ChannelMessage {
  std::string type;
  Json header;  // the whole header object, `type` included
  std::string body;
};

// A header larger than this is no message of ours; a body larger than this is no picture a
// desktop holds.
inline constexpr std::uint32_t CHANNEL_HEADER_LIMIT = 1u << 20;
inline constexpr std::uint64_t CHANNEL_BODY_LIMIT = 1ull << 30;

// One frame: the header's length (4 bytes) and the body's (8 bytes), little-endian, then the
// header's JSON text, then the body. `header` must be an object with a string `type`.
std::string encodeChannelMessage(const Json& header, std::string_view body = {});
// The frame without its body, for a writer that sends a large body as it is.
std::string encodeChannelHead(const Json& header, std::size_t bodySize);

// Reads frames from a stream as its bytes arrive, in pieces of any size.
class ChannelReader {
 public:
  struct Refusal {
    std::string reason;
    bool fatal = false;  // the stream cannot be read past it: the channel must close
  };

  // Appends bytes; whole frames become messages or refusals, in their order.
  void feed(std::string_view bytes);
  // The next whole message, in the order sent; none until one is complete.
  std::optional<ChannelMessage> next();
  // Frames that arrived whole but are no message (their header is not a JSON object with a string
  // `type`): each is dropped with its reason and the frames after it still read. A length past
  // its limit cannot be skipped: reading stops there.
  std::vector<Refusal> takeRefusals();
  bool broken() const { return broken_; }

 private:
  void parse();

  std::string pending_;
  std::size_t offset_ = 0;
  std::vector<ChannelMessage> ready_;
  std::size_t readyFrom_ = 0;
  std::vector<Refusal> refusals_;
  bool broken_ = false;
};

}  // namespace nestrel
