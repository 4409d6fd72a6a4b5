# Flags every nestrel target shares, native and WebAssembly alike.

# Boost is header-only for us; Emscripten's sysroot must not see the rest of /usr/include,
# so the WebAssembly build reaches Boost through a folder that holds only a link to it.
set(NESTREL_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
if(NOT EXISTS ${NESTREL_THIRD_PARTY_INCLUDE}/boost)
  file(MAKE_DIRECTORY ${NESTREL_THIRD_PARTY_INCLUDE})
  file(CREATE_LINK /usr/include/boost ${NESTREL_THIRD_PARTY_INCLUDE}/boost SYMBOLIC)
endif()

if(EMSCRIPTEN)
  # The programs Emscripten writes are CommonJS; the repository's package.json says modules.
  file(WRITE ${CMAKE_BINARY_DIR}/package.json "{ \"type\": \"commonjs\" }\n")
  # JavaScript-based exception catching: the Debian Emscripten ships libc++ built for it
  # (its cache is frozen, so native wasm exceptions are not available), and it runs in
  # every Chromium and node the product meets.
  set(NESTREL_WASM_EXCEPTIONS -fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
  add_compile_options(${NESTREL_WASM_EXCEPTIONS})
  # The deepest document the parser admits (510 groups in groups) needs about 650 KB of this
  # stack to read and 220 KB to write (bench/wasm/stack_depth.cpp); 5 MB leaves room for the
  # other walks over groups. The engine's own stack is the tighter bound: such a read needs about
  # 350 KB of node's default 984 KB.
  add_link_options(${NESTREL_WASM_EXCEPTIONS} -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=5242880)
endif()

if(NESTREL_SANITIZE AND NOT EMSCRIPTEN)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own targets build with warnings as errors; third-party code does not.
function(nestrel_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports std::string appends at -O3 as overlapping copies (GCC bug 105651).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(${target} SYSTEM PUBLIC ${NESTREL_THIRD_PARTY_INCLUDE})
endfunction()

# One static library per layer, made of every source file in its folders.
function(nestrel_layer name dirs)
  set(sources)
  foreach(dir ${dirs})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # A layer whose first sources have not landed yet still links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    if(ARGN)
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  nestrel_defaults(${name})
  # Most of a unit's compile is the headers it shares with its neighbours: a few units of a folder
  # compile as one, so their unnamed namespaces share one translation unit and need distinct names.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
