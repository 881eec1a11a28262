# Debian's libimgui.a carries the SDL2, OpenGL3 and OpenGL2 back ends; their headers sit in backends/.
if(NOT TARGET kelm_imgui)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  find_path(IMGUI_BACKENDS_DIR imgui_impl_sdl.h PATHS ${IMGUI_INCLUDE_DIRS} PATH_SUFFIXES backends REQUIRED NO_DEFAULT_PATH)
  add_library(kelm_imgui INTERFACE)
  target_link_libraries(kelm_imgui INTERFACE PkgConfig::IMGUI)
  target_include_directories(kelm_imgui INTERFACE ${IMGUI_INCLUDE_DIRS} ${IMGUI_BACKENDS_DIR})
endif()
