// The editor channel's frames: whole messages however the stream cuts them, and broken frames
// refused without losing the ones around them.
#include <gtest/gtest.h>

#include <string>

#include "core/editor_channel.h"

namespace nestrel {
namespace {

// Builds a frame by hand, which lets a test send headers that encodeChannelMessage() would refuse.
// The header's length comes first in 4 bytes, then the body's in 8, both with the lowest byte
// first, then the two texts. A header of 300 bytes starts with 44, 1, 0, 0, as 300 = 256 + 44.
std::string frame(std::string_view headerText, std::string_view body = {}) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(headerText.size() >> (8 * i)));
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(body.size() >> (8 * i)));
  out += headerText;
  out += body;
  return out;
}

TEST(EditorChannel, MessagesArriveWholeWhateverThePiecesOfTheStream) {
  std::string body(70000, '\0');
  // 7 shares no factor with 256, so every 256 steps run through all the byte values.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  const std::string stream =
      encodeChannelMessage({{"type", "event"}, {"name", "nestrel://captured"}}, body) +
      encodeChannelMessage({{"type", "answer"}, {"id", 3}, {"ok", true}});
  // The two lengths take 12 bytes, so pieces of 1 and 5 cut through them and pieces of 13 end just
  // beyond. The last size delivers both messages in one piece.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{13}, stream.size()}) {
    ChannelReader reader;
    std::vector<ChannelMessage> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      // One piece may complete several messages, so the reader is emptied after each feed.
      reader.feed(std::string_view(stream).substr(at, piece));
      while (auto m = reader.next()) got.push_back(std::move(*m));
    }
    ASSERT_EQ(got.size(), 2u) << "pieces of " << piece;
    EXPECT_EQ(got[0].type, "event");
    EXPECT_EQ(got[0].header["name"], "nestrel://captured");
    EXPECT_EQ(got[0].body, body) << "every byte value crosses as it is";
    EXPECT_EQ(got[1].type, "answer");
    EXPECT_EQ(got[1].header["id"], 3);
    EXPECT_TRUE(got[1].body.empty());
    EXPECT_TRUE(reader.takeRefusals().empty());
  }
}

TEST(EditorChannel, BrokenHeadersAreRefusedAndTheNextMessageStillReads) {
  struct Case {
    std::string header;
    const char* reason;
  };
  const Case cases[] = {
      {"{\"type\":", "a channel message whose header is not JSON"},
      {"[1,2]", "a channel message without a type"},
      {"{\"type\":7}", "a channel message without a type"},
      {"{\"name\":\"x\"}", "a channel message without a type"},
  };
  for (const Case& c : cases) {
    ChannelReader reader;
    // The refused frame has a body as well, and the reader must skip exactly that much to find the
    // next message.
    reader.feed(frame(c.header, "body") + encodeChannelMessage({{"type", "hello"}}));
    // Taken before next() is called, so feed() alone has to notice the broken header.
    const auto refusals = reader.takeRefusals();
    ASSERT_EQ(refusals.size(), 1u) << c.header;
    EXPECT_EQ(refusals[0].reason, c.reason);
    EXPECT_FALSE(refusals[0].fatal);
    const auto next = reader.next();
    ASSERT_TRUE(next) << c.header;
    EXPECT_EQ(next->type, "hello");
    EXPECT_FALSE(reader.broken());
  }
}

TEST(EditorChannel, ALengthPastItsLimitEndsTheStream) {
  ChannelReader reader;
  std::string huge = frame("{\"type\":\"x\"}");
  // Only the header's length is changed; the body's stays 0. Unlike a header that cannot be
  // parsed, a length past the limit leaves no known place where the next frame begins, so the
  // refusal is fatal.
  huge[0] = huge[1] = huge[2] = huge[3] = '\x7f';  // a header of about two gigabytes
  reader.feed(huge + encodeChannelMessage({{"type", "hello"}}));
  const auto refusals = reader.takeRefusals();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_TRUE(refusals[0].fatal);
  EXPECT_TRUE(reader.broken());
  EXPECT_FALSE(reader.next()) << "nothing after a frame that cannot be skipped is trusted";
  // A broken reader stays broken, even when a whole valid message arrives later.
  reader.feed(encodeChannelMessage({{"type", "hello"}}));
  EXPECT_FALSE(reader.next());
}

TEST(EditorChannel, OnlyObjectsWithATypeAreSent) {
  // The sender throws for the same two mistakes that the reader refuses, a header that is no
  // object and one without a type.
  EXPECT_THROW(encodeChannelMessage(Json::array()), std::invalid_argument);
  EXPECT_THROW(encodeChannelMessage({{"id", 1}}), std::invalid_argument);
}

}  // namespace
}  // namespace nestrel
