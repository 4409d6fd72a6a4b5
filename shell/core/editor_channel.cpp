// Framing: fixed-size lengths ahead of each part, so a reader never scans a megabyte-long body for
// a delimiter and a body may hold any byte.
#include "core/editor_channel.h"

#include <stdexcept>
#include <utility>

namespace nestrel {

namespace {

// Writes and reads frames that start with 12 bytes of lengths, 4 for the header and 8 for the
// body. On the reading side feed() appends to one buffer and parse() cuts whole frames from it,
// moving offset_ forward and sorting each into ready_ or refusals_. The owner drains those with
// next() and takeRefusals(). A length over its limit sets broken_, and from then on feed() ignores
// its input.
constexpr std::size_t PREFIX = 12;

// Lowest byte first: 300 in 4 bytes goes out as 2C 01 00 00. readLittleEndian starts at the
// highest byte and shifts, so 1 becomes 256 and then 256 + 0x2C = 300.
void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t readLittleEndian(std::string_view in, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace

std::string encodeChannelHead(const Json& header, std::size_t bodySize) {
  // The same test parse() makes, so a header the reader would drop is refused before it is sent.
  if (!header.is_object() || !header.contains("type") || !header["type"].is_string()) {
    throw std::invalid_argument("a channel message needs a header object with a type");
  }
  const std::string text = header.dump();
  if (text.size() > CHANNEL_HEADER_LIMIT) throw std::length_error("channel header too long");
  if (bodySize > CHANNEL_BODY_LIMIT) throw std::length_error("channel body too long");
  std::string head;
  head.reserve(PREFIX + text.size());
  putLittleEndian(head, text.size(), 4);
  putLittleEndian(head, bodySize, 8);
  return head + text;
}

std::string encodeChannelMessage(const Json& header, std::string_view body) {
  std::string frame = encodeChannelHead(header, body.size());
  frame.append(body.data(), body.size());
  return frame;
}

void ChannelReader::feed(std::string_view bytes) {
  if (broken_) return;
  // What was read already goes before appending, so the buffer never holds more than one frame
  // and the piece that arrived.
  if (offset_ > 0) {
    pending_.erase(0, offset_);
    offset_ = 0;
  }
  pending_.append(bytes.data(), bytes.size());
  parse();
}

void ChannelReader::parse() {
  while (!broken_ && pending_.size() - offset_ >= PREFIX) {
    // This view points into pending_, so the buffer must not change while a frame is being cut;
    // the bytes already read are erased in the next feed().
    const std::string_view rest = std::string_view(pending_).substr(offset_);
    const std::uint64_t headerSize = readLittleEndian(rest, 4);
    const std::uint64_t bodySize = readLittleEndian(rest.substr(4), 8);
    // The limits are checked before waiting for the rest of the frame, so a damaged length cannot
    // make the buffer grow without end. They also keep the sum of the sizes below from
    // overflowing.
    if (headerSize > CHANNEL_HEADER_LIMIT || bodySize > CHANNEL_BODY_LIMIT) {
      refusals_.push_back({"a channel frame longer than any message (" +
                               std::to_string(headerSize) + " + " + std::to_string(bodySize) +
                               " bytes)",
                           true});
      broken_ = true;
      pending_.clear();
      offset_ = 0;
      return;
    }
    if (rest.size() < PREFIX + headerSize + bodySize) return;
    const std::string_view text = rest.substr(PREFIX, headerSize);
    ChannelMessage message;
    // With exceptions turned off, a bad header comes back as a discarded value and costs one
    // frame, not the whole stream.
    message.header = Json::parse(text.begin(), text.end(), nullptr, false);
    if (message.header.is_discarded()) {
      refusals_.push_back({"a channel message whose header is not JSON"});
    } else if (!message.header.is_object() || !message.header.contains("type") ||
               !message.header["type"].is_string()) {
      refusals_.push_back({"a channel message without a type"});
    } else {
      message.type = message.header["type"].get<std::string>();
      message.body.assign(rest.substr(PREFIX + headerSize, bodySize));
      ready_.push_back(std::move(message));
    }
    // Refused frames are stepped over as well, which is how the next frame is found.
    offset_ += PREFIX + headerSize + bodySize;
  }
}

std::optional<ChannelMessage> ChannelReader::next() {
  // Messages are moved out one by one and the vector is cleared only once all are taken, so taking
  // one never shifts the others.
  if (readyFrom_ >= ready_.size()) {
    ready_.clear();
    readyFrom_ = 0;
    return std::nullopt;
  }
  return std::move(ready_[readyFrom_++]);
}

std::vector<ChannelReader::Refusal> ChannelReader::takeRefusals() {
  return std::exchange(refusals_, {});
}

}  // namespace nestrel
