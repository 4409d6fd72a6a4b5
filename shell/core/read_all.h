// Reading an open file to its end.
#pragma once

#include <string>

namespace nestrel {

// Appends everything left to read from fd to bytes, reserving the file's size first. Answers 0,
// or the errno of the read that failed. The file stays open.
int readAll(int fd, std::string& bytes);

}  // namespace nestrel
