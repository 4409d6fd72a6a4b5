#include <gtest/gtest.h>

#include "../support/document_generator.h"
#include "files/reader.h"
#include "files/writer.h"

namespace nestrel {
namespace {

// Whatever the writer writes, the reader reads back as the same document, and writing that
// again gives the same bytes.
TEST(FilesRoundTrip, GeneratedDocuments) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    const GraphicDocument doc = testing::generateDocument(seed);
    std::string text;
    try {
      text = write(doc);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "seed " << seed << ": write failed: " << e.what();
      continue;
    }
    GraphicDocument back;
    try {
      back = read(text);
    } catch (const Refusal& r) {
      ADD_FAILURE() << "seed " << seed << ": refused: " << r.what() << "\n" << text;
      continue;
    }
    EXPECT_GE(back.nextId, 1u);
    back.nextId = doc.nextId;
    EXPECT_TRUE(back == doc) << "seed " << seed << "\n" << text << "\n---\n" << write(back);
    EXPECT_EQ(write(back), text) << "seed " << seed;
  }
}

}  // namespace
}  // namespace nestrel
