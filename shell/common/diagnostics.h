// The standard error stream, where every line the shell writes begins "nestrel: ".
#pragma once

#include <string_view>

namespace nestrel {

// Writes "nestrel: {text}" and a line break in one write, so lines from threads never mix.
void say(std::string_view text);

// Routes Qt's own warnings through say(), and gives the same prefix to whatever else reaches
// standard error: the web engine's helper processes and the libraries below Qt write there
// directly. Call first thing in main.
void prefixStandardError();

}  // namespace nestrel
