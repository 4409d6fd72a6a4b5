// read: notation, conversion and gate, every failure a Refusal.
#include "files/reader.h"

#include <new>

#include "files/gate.h"
#include "files/tolv.h"

namespace nestrel {

GraphicDocument read(std::string_view src) {
  ReadDocument parsed;
  try {
    parsed = readDocument(src);
  } catch (const Refusal&) {
    // Refusal derives from std::runtime_error, so this handler must precede the one for
    // std::exception. Rebuilding a Refusal from what() would fold the place into the reason and
    // leave where empty.
    throw;
  } catch (const std::bad_alloc&) {
    throw Refusal("a document too large to hold in memory");
  } catch (const std::exception& e) {
    throw Refusal(e.what());
  }
  try {
    return admit(parsed.name, std::move(parsed.body));
  } catch (const Refusal&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw Refusal("a document too large to hold in memory");
  } catch (const std::exception& e) {
    throw Refusal(e.what());
  }
}

}  // namespace nestrel
