# vd_module(<name> [DEPS <targets>...] [SUBDIRS <folders>...])
#
# Declares the library target vd_<name> from every source file in the calling
# folder and in the SUBDIRS below it (a module whose code is grouped in
# folders). Modules see the source tree root on their include path, so headers
# are included as "platform/foundation/Error.h".
function(vd_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(sources "")
  foreach(folder IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR} LISTS ARG_SUBDIRS)
    if(NOT IS_ABSOLUTE ${folder})
      set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    endif()
    file(GLOB folder_sources CONFIGURE_DEPENDS
      ${folder}/*.cpp ${folder}/*.h ${folder}/*.c ${folder}/*.qrc)
    list(APPEND sources ${folder_sources})
  endforeach()
  set(target vd_${name})
  if(NOT sources)
    # A module folder that is prepared but has no code yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  vd_compile_in_batches(${target} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VD_MODULES ${target})
endfunction()

# How many times longer tests take in this build: an unoptimised build (the
# sanitizers' is one) runs the picture loops tens of times slower. CTest's
# time limits and the waits of the test support (tests/support/QtApp) both
# scale by it, so that a wait that holds in the optimised build holds here.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VD_TEST_TIME_SCALE 20)
else()
  set(VD_TEST_TIME_SCALE 1)
endif()

# vd_test(<module> DEPS <targets>... [DESKTOP] [NETWORK] [OWN_PROCESS <Suite.Case>...]
#         [SERIAL <Suite>...])
#
# One GoogleTest executable per module: test_<module> from every source in the
# calling folder, linked with the shared test support. CTest runs one test per
# test suite, the suite's cases in one process (cmake/VdTestSuites.cmake), and
# runs the suites in parallel. A case that needs a process of its own (one
# that changes state the whole process keeps) is named in OWN_PROCESS. A
# suite whose checks hold only with the machine to itself (a real-time
# pipeline that must keep pace, with no slack to give) is named in SERIAL and
# runs while no other test runs.
# Programs whose tests use the X display, OpenGL or the sound server take a
# DESKTOP: scripts/test starts one private desktop per parallel test (Xvfb,
# window manager, D-Bus buses, PulseAudio) and CTest hands each such test one
# of them, which the test support enters before anything else runs.
# Programs that listen, connect or publish on the network take NETWORK: each
# runs in a network namespace of its own, with loopback up and no other
# interface, so that no test reaches another host and parallel tests never
# meet on a port. A namespace belongs to each thread, so the program enters
# it first thing in main(), before any thread exists (tests/support/
# NetworkNamespace.h); CTest asks for it with VD_TEST_NETWORK=own. Where no
# namespace can be made, the tests skip and say why (CTest: skipped). The
# fixture vdtest::NetworkTest checks after every test that all the program's
# threads are still in the namespace.
function(vd_test module)
  cmake_parse_arguments(ARG "DESKTOP;NETWORK" "" "DEPS;OWN_PROCESS;SERIAL" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target test_${module})
  add_executable(${target} ${sources})
  vd_compile_in_batches(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vd_test_support GTest::gtest GTest::gmock)
  # The cases themselves are glue around the modules' code, which keeps its
  # optimisation: at -O1 the test programs compile in about two thirds of the
  # time -O2 takes, the largest single share of a cold build.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  set(properties "")
  if(ARG_DESKTOP)
    list(APPEND properties RESOURCE_GROUPS desktops:1 LABELS desktop)
  endif()
  if(ARG_NETWORK)
    list(APPEND properties ENVIRONMENT VD_TEST_NETWORK=own SKIP_REGULAR_EXPRESSION "no network namespace of its own")
  endif()

  # Like gtest_discover_tests(... DISCOVERY_MODE PRE_TEST): the list of
  # suites is made when CTest starts and the program is newer than the list.
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${ctest_file}]==] OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${ctest_file}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE})\n"
    "    include([==[${CMAKE_SOURCE_DIR}/cmake/VdTestSuites.cmake]==])\n"
    "    vd_add_suite_tests(EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      CTEST_FILE [==[${ctest_file}]==]\n"
    "      OWN_PROCESS [==[${ARG_OWN_PROCESS}]==]\n"
    "      SERIAL [==[${ARG_SERIAL}]==]\n"
    "      TIMEOUT_SCALE ${VD_TEST_TIME_SCALE}\n"
    "      PROPERTIES [==[${properties}]==])\n"
    "  endif()\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vd_compile_in_batches(<target> <sources>...)
#
# The target's C++ sources compile together in batches of up to 16 files, so
# that each batch parses the Qt and library headers once instead of once per
# file (CMake's own unity build does the same, but names the sources by their
# absolute paths, which keeps the compiler cache from serving another checkout
# of the tree). A batch file includes its sources by their path below the
# source root, which is on every target's include path; the sources stay in
# the target for AUTOMOC and editors, but compile only through their batch.
function(vd_compile_in_batches target)
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  set(batch_size 16)
  set(batch 0)
  set(content "")
  set(in_batch 0)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${path}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR count "${count} - 1")
    if(in_batch EQUAL batch_size OR count EQUAL 0)
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch_${batch}.cpp)
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Generated: sources of ${target} compiled together.\n${content}")
      target_sources(${target} PRIVATE ${batch_file})
      set_source_files_properties(${batch_file} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  # Included into a batch, a source counts as a header to the compiler, which
  # then warns about every type from an anonymous namespace used in a class
  # of the file; within one batch such types are as local as they were.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
