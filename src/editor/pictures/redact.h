// Redacting: the backdrop's pixels under a rectangle rewritten for good through the picture port,
// as blocks of flat colour or as one colour, so that nothing that leaves the editor holds them.
#pragma once

#include <optional>
#include <string_view>

#include "editor/state/editor.h"
#include "svg/element.h"

namespace nestrel {

// Whether the document has a backdrop, the picture a redaction rewrites.
bool hasBackdrop(const GraphicDocument& doc);

// Redacts `box` (document units) of the backdrop with the armed style: blocks, or the armed
// colour when the solid toggle is on. What lies outside the picture is clamped away. The pixels
// are rewritten later, once the port has the picture decoded, and committed then as one undo step;
// redactions asked for meanwhile follow one another, each over the picture the last one left.
void redactTo(Editor& editor, const Box& box);

// Whether a redaction has been asked for and has not landed yet.
bool redactionPending(const Editor& editor);

// Runs the command (one that writes the document out) once every pending redaction has landed;
// drops it when one fails.
void afterRedactions(Editor& editor, std::string_view command);

// The pending redaction's rewritten pixels as blocks of flat colour over the picture, for the art
// layer just above the backdrop, or nothing when there are none or the picture has changed.
std::optional<Element> redactionPatch(const Editor& editor);

// Asks the port to keep the backdrop decoded while the redact tool is armed, and to let it go
// otherwise; part of every repaint, and it asks only when that changes.
void holdForRedaction(Editor& editor);

}  // namespace nestrel
