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

# Registers one ctest test per GoogleTest suite of a test executable: varlo_add_test_suites(target PREFIX p
# [CASE_TIMEOUT seconds] [ENVIRONMENT var=value...]). A sanitizer build's test program spends well over a
# second starting and exiting (loading and registering its libraries, the leak check at exit), more than most
# of its cases take, so each suite's cases share one process. A suite's time-out is its cases' summed.
# The ThreadSanitizer build keeps one test per case: scripts/test picks its threaded tests by name.
set(varlo_list_suites_script ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(varlo_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;CASE_TIMEOUT" "ENVIRONMENT")
  if(VARLO_TSAN)
    set(properties "")
    if(arg_ENVIRONMENT)
      list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_CASE_TIMEOUT)
      list(APPEND properties TIMEOUT ${arg_CASE_TIMEOUT})
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}" DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES ${properties})
    return()
  endif()
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DPREFIX=${arg_PREFIX}
            -DCASE_TIMEOUT=${arg_CASE_TIMEOUT} "-DENVIRONMENT=${arg_ENVIRONMENT}"
            -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DOUTPUT=${listing} -P ${varlo_list_suites_script}
    BYPRODUCTS ${listing}
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(WRITE ${include_file}
    "if(EXISTS \"${listing}\")\n  include(\"${listing}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
