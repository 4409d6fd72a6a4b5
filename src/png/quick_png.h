// PNG files written fast: the desktop's clipboard and the page's exports wait for them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace nestrel {

// Pictures a PNG file cannot hold: no pixels, or more data than one chunk can carry.
class UnencodablePicture : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An 8-bit RGBA PNG file of `width` by `height` pixels, `rgba` holding their rows top first,
// 4 bytes a pixel, not premultiplied. Written on every core where threads can be had, in a third
// of the processor time libdeflate's fastest level takes, for a file of about the same size.
// Fails with UnencodablePicture.
std::string quickPng(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);

}  // namespace nestrel
