# Unity builds: each target compiles its sources in batches, each batch one file that includes them all. The
# headers (GoogleTest, the standard library, GL, SDL, Boost) and the inline code they bring are then parsed,
# instrumented and compiled once per batch instead of once per file, which roughly halves the libraries' compile
# time and quarters the tests'. -DCMAKE_UNITY_BUILD=OFF builds file by file.
#
# Files of one target share one translation unit there, so two files may not both define a file-local name
# (in an unnamed namespace or `static`) with the same name, nor leave a `using namespace` at file scope for
# the files after them. Such a clash is a compile error ("redefinition of", "is ambiguous"): give the helper a
# name of its own, or move the shared one into a header, or, where neither fits, list the file below to
# compile it alone. Same-named file-local functions with different parameters do not clash loudly, they
# overload: give them names of their own too. Inside namespace Kelm, GoogleTest's namespace is `::testing`
# (the engine's test helpers live in `Kelm::testing`).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test fixture in an unnamed namespace is one of a file that the batch includes, not of the batch's own.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

get_filename_component(varlo_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# Files compiled alone, relative to the source root.
set(varlo_compiled_alone
  apps/visualizer/view/VarloQuitDuringWorkTest.cpp
)

# Marks the listed files in every directory of this project, so that any target that compiles one
# compiles it alone (a source file's properties belong to the directory of the target that uses it).
function(varlo_mark_compiled_alone)
  set(directories ${CMAKE_SOURCE_DIR})
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    list(APPEND pending ${subdirectories})
  endwhile()
  list(TRANSFORM varlo_compiled_alone PREPEND ${varlo_source_root}/ OUTPUT_VARIABLE files)
  if(files)
    set_source_files_properties(${files} DIRECTORY ${directories} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
