# What the unit-test executables share, set by varlo_test_executable(target [more headers...]):
# - A test file spent about half of its compile parsing GoogleTest and the standard library (the engine's
#   also GLEW, SDL and fmt): each test executable parses them once, as a precompiled header that its files
#   include first. ccache caches a compile that uses one only when told to trust the header's macros.
# - Every test starts its executable anew; as a position-independent executable the sanitizer build's
#   engine tests spent about a third of each start applying some two million relocations. Linked at a fixed
#   address they have none. (The ThreadSanitizer build keeps the position-independent form it expects.)
set(varlo_test_pch_headers
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <iostream> <map> <memory> <optional> <sstream> <string> <string_view> <utility> <vector>
  <gtest/gtest.h> <gmock/gmock.h>)

function(varlo_test_executable target)
  target_precompile_headers(${target} PRIVATE ${varlo_test_pch_headers} ${ARGN})
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
  if(NOT VARLO_TSAN)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()
