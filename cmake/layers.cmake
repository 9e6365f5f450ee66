# mirvane_layer(FOLDER [DEPENDS LAYER...] [SOURCES FILE...])
#
# The library mirvane_FOLDER of the sources of src/FOLDER/ (main.cpp, a
# program's entry, left out), built with the project's warnings, linking the
# layers it depends on.
#
# What it may include is what it links: its include folder is a folder of the
# build that holds only a link to src/FOLDER, and it sees the include folders
# of its dependencies (and theirs) through them. An #include "other/x.h" of a
# folder it does not depend on finds no file and fails to compile.
#
# Each layer's folders (its own and every layer below) are also written to
# <build>/layers.txt, one line "FOLDER: ALLOWED...", which the include check
# (scripts/check-layers.py) reads.
set(MIRVANE_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
file(WRITE ${MIRVANE_LAYERS_FILE} "")

function(mirvane_layer folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS;SOURCES" ${ARGN})
  set(source_dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  mirvane_host_sources(sources)  # cmake/host_platform.cmake

  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source_dir} ${root}/${folder} SYMBOLIC)

  add_library(mirvane_${folder} STATIC ${sources} ${LAYER_SOURCES})
  target_include_directories(mirvane_${folder} PUBLIC ${root})
  target_compile_options(mirvane_${folder} PRIVATE ${MIRVANE_WARNINGS})
  set(allowed ${folder})
  foreach(dependency IN LISTS LAYER_DEPENDS)
    target_link_libraries(mirvane_${folder} PUBLIC mirvane_${dependency})
    get_property(below GLOBAL PROPERTY MIRVANE_LAYER_${dependency})
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY MIRVANE_LAYER_${folder} ${allowed})
  list(JOIN allowed " " allowed_text)
  file(APPEND ${MIRVANE_LAYERS_FILE} "${folder}: ${allowed_text}\n")
endfunction()
