# Helpers for the per-folder libraries and their test binaries.

# vx_sources(OUT [EXCLUDE name.cc ...]): the folder's .cc files, tests and the
# named files left out.
function(vx_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER src EXCLUDE REGEX "_(test|fuzz)\\.cc$")
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM src ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(${out} ${src} PARENT_SCOPE)
endfunction()

# vx_library(NAME SOURCES ... DEPS ...): the folder's static library.
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vx_tests(NAME DEPS ...): one GoogleTest binary of the folder's *_test.cc
# files, registered with CTest.
function(vx_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT VANTREX_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# vx_fuzzers(DEPS ...): one libFuzzer binary per *_fuzz.cc of the folder,
# built only with VANTREX_FUZZ (clang). Seeds live in fuzz/<name>/ beside it.
function(vx_fuzzers)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT VANTREX_FUZZ)
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cc)
  foreach(f ${fuzzers})
    get_filename_component(n ${f} NAME_WE)
    add_executable(${n} ${f})
    target_link_libraries(${n} PRIVATE ${ARG_DEPS})
    target_link_options(${n} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY VX_FUZZERS "${n}|${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${n}")
  endforeach()
endfunction()

# vx_soname(VAR LIBRARY): the soname of a library file found for linking
# (libpq.so -> libpq.so.5.15 gives libpq.so.5), for a library the code
# opens itself at first use (platform/library_on_demand.h).
function(vx_soname var library)
  get_filename_component(real "${library}" REALPATH)
  get_filename_component(name "${real}" NAME)
  if(NOT name MATCHES "^(.+\\.so\\.[0-9]+)")
    message(FATAL_ERROR "no soname in ${real}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
