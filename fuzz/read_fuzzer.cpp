// Fuzzes reading a document: any byte sequence must end in a document or in a Refusal, never in
// another exception or a crash. A document that reads must either be refused by the writer with
// its own failure, or write out to a canonical text (numbers on the grid) that reads back and
// writes out the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/reader.h"
#include "files/refusal.h"
#include "files/spelling.h"
#include "files/writer.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nestrel::GraphicDocument doc;
  try {
    doc = nestrel::read(text);
  } catch (const nestrel::Refusal& r) {
    check(*r.what() != '\0');
    return 0;
  }
  std::string written;
  try {
    written = nestrel::write(doc);
  } catch (const nestrel::WriteFailure& f) {
    check(*f.what() != '\0');
    return 0;
  }
  nestrel::GraphicDocument back = nestrel::read(written);
  const std::string again = nestrel::write(back);
  check(again == written);
  back.nextId = 0;
  nestrel::GraphicDocument third = nestrel::read(again);
  third.nextId = 0;
  check(third == back);
  return 0;
}
