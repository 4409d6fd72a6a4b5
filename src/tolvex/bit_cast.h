// Reinterpreting an object's bits; the WebAssembly build's libc++ predates std::bit_cast.
#pragma once

#include <cstring>
#include <type_traits>

namespace tolvex {

template <class To, class From>
To bitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace tolvex
