cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a folder that its folder may not use.
# Each rule: "<root>|<folder>|<forbidden folders, comma-separated>|<allowed file:header pairs>".
# Tests and test-support headers may include whatever they need. The engine has a gui/ folder too: its
# headers that an application folder may include are listed as allowed pairs.
set(rules
  "engine/src/kelm|math|core,scene,camera,gl,model,gui,net|"
  "engine/src/kelm|net|camera,gl,model,gui|"
  "engine/src/kelm|model|net,gui|"
  "engine/src/kelm|gl|net|"
  "engine/src/kelm|camera|net,gui|"
  "engine/src/kelm|scene|net|"
  "engine/src/kelm|gui|net|"
  "apps/visualizer|scene|messages,gui,lab|WORunway.cpp:gui/WOFTGLString.h"
  "apps/visualizer|lab|messages,gui|"
  "dlls/Fenwave/src|fields|scatter,post|"
  "dlls/Fenwave/src|scatter|post|"
  "dlls/Fenwave/src|post|scatter|"
  "dlls/Torvane/src|physics|scatter,driver,run|"
  "dlls/Torvane/src|scatter|driver,run|"
  "dlls/Torvane/src|input|physics|")

set(failures "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 root)
  list(GET fields 1 folder)
  list(GET fields 2 forbidden)
  list(GET fields 3 allowed)
  string(REPLACE "," ";" forbidden "${forbidden}")
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB sources "${SOURCE_DIR}/${root}/${folder}/*.cpp" "${SOURCE_DIR}/${root}/${folder}/*.h")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    if(name MATCHES "(Test\\.cpp|TestSupport\\.h)$")
      continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      foreach(bad IN LISTS forbidden)
        if(header MATCHES "^${bad}/" AND NOT "${name}:${header}" IN_LIST allowed)
          string(APPEND failures "  ${root}/${folder}/${name} includes ${header}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes against the folders' direction (see each README.md):\n${failures}")
endif()
message(STATUS "every include follows the folders' direction")
