# The host platform built into the programs: src/platform/posix_*.cpp on
# POSIX systems, src/platform/windows_*.cpp on Windows; the tests of each
# (tests/platform/posix_*, tests/platform/windows_*) likewise.
function(mirvane_host_sources list_name)
  if(WIN32)
    list(FILTER ${list_name} EXCLUDE REGEX ".*/(src|tests)/platform/posix_[^/]*$")
  else()
    list(FILTER ${list_name} EXCLUDE REGEX ".*/(src|tests)/platform/windows_[^/]*$")
  endif()
  set(${list_name} ${${list_name}} PARENT_SCOPE)
endfunction()

# GoogleTest: Debian's build for the host; for Windows, built here from the
# source Debian ships with it (package googletest).
macro(mirvane_find_googletest)
  if(CMAKE_CROSSCOMPILING)
    set(MIRVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (package googletest)")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${MIRVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(lib gtest gtest_main)
      # Its headers as the system's, so that the project's warnings stay its own.
      get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
      set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
      if(NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
      endif()
    endforeach()
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()

# The unit tests as CTest tests: one each where the tests run natively; for
# Windows, run under wine, the program in two halves (each a wine process),
# since a wine process per test would cost more than the tests.
function(mirvane_add_unit_tests target)
  if(CMAKE_CROSSCOMPILING)
    foreach(shard 0 1)
      add_test(NAME ${target}_part_${shard} COMMAND ${target})
      set_tests_properties(${target}_part_${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}" TIMEOUT 900)
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# For Windows: the scenario runner under wine against the Linux one of the
# debug build (MIRVANE_NATIVE_SCENARIO): the sample course and a scenario of
# every part of the program give the same transcript and the same files
# (tests/scenario/compare_hosts.py). Skipped without the Linux runner.
function(mirvane_add_host_comparison)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  set(MIRVANE_NATIVE_SCENARIO ${CMAKE_SOURCE_DIR}/build/debug/mirvane-scenario
      CACHE FILEPATH "The Linux scenario runner the Windows one is compared with")
  set(src ${CMAKE_SOURCE_DIR})
  file(GLOB scenarios CONFIGURE_DEPENDS ${src}/tests/scenario/hosts/*.txt)
  add_test(NAME scenarios_same_on_windows_and_linux
           COMMAND python3 ${src}/tests/scenario/compare_hosts.py ${MIRVANE_NATIVE_SCENARIO}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:mirvane-scenario> --
                   ${src}/examples/course ${src}/examples/scenarios/sample-course.txt
                   ${src}/examples/course ${src}/examples/scenarios/bookmark.txt ${scenarios})
  set_tests_properties(scenarios_same_on_windows_and_linux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endfunction()
