// A rehearsal of opening a document: a small one of every kind of mark, written, read and drawn
// the way an open does, touching no editor.
#pragma once

#include <string>

#include "model/document.h"

namespace nestrel {

// The rehearsal's document: `marks` marks cycling through every kind the tools make, over a
// picture whose base64 text is about `pictureLetters` long.
GraphicDocument rehearsalDocument(int marks, std::size_t pictureLetters);

// Writes the rehearsal document, reads it back and draws it into layer items that nothing
// shows; returns how many items the art layer got. A WebAssembly engine compiles each function
// the first time it runs and optimises those that run long: the page rehearses when it is idle,
// so that a person's first open runs code that is compiled already.
std::size_t rehearseOpening(int marks = 200, std::size_t pictureLetters = 1 << 16);

// The same for a picture alone, of about a screenshot's size: the reading and decoding of its
// letters are what run long on a first open, and they are compiled for what they did here. The
// page runs it apart from the marks, so that neither holds the page for long.
std::size_t rehearsePicture(std::size_t pictureLetters = 1 << 22);

}  // namespace nestrel
