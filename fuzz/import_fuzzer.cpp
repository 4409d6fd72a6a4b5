// Fuzzes the SVG importer, the part that reads files from strangers: any bytes must end in a
// document, an Unconvertible or the range error of a number the grid cannot hold, never in
// another exception or a crash. A document that comes out must write, read back and write again
// the same bytes, and its standalone SVG must be well-formed XML.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/reader.h"
#include "files/writer.h"
#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"
#include "svg/standalone.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nestrel::GraphicDocument doc;
  try {
    doc = nestrel::svgimport::convert(text, nestrel::parseXml, {.digest = std::string(64, 'a')});
  } catch (const nestrel::svgimport::Unconvertible& refusal) {
    check(*refusal.what() != '\0');
    return 0;
  } catch (const std::range_error& overflow) {
    check(std::string_view(overflow.what()).starts_with("not a finite number"));
    return 0;
  }
  // Any exception from here on is a fault: libFuzzer reports it as a crash.
  const std::string written = nestrel::write(doc);
  const nestrel::GraphicDocument back = nestrel::read(written);
  check(nestrel::write(back) == written);
  nestrel::parseXml(nestrel::toSVG(doc));
  return 0;
}
