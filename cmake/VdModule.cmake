# vd_module(<name> [DEPS <targets>...])
#
# Declares the library target vd_<name> from every source file in the calling
# folder. Modules see the source tree root on their include path, so headers are
# included as "platform/foundation/Error.h".
function(vd_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(target vd_${name})
  if(NOT sources)
    # A module folder that is prepared but has no code yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VD_MODULES ${target})
endfunction()

# vd_test(<module> DEPS <targets>... [LOCK <name>] [PROCESSORS <n>])
#
# One GoogleTest executable per module: test_<module> from every source in the
# calling folder, linked with the shared test support. CTest runs test cases in
# parallel; cases that change state shared by the whole test display or sound
# server (key grabs, default devices, screen capture) share one LOCK name
# ("desktop") so that no two of them run at once. Cases that keep several cores
# busy (real-time encoding) reserve PROCESSORS slots of the parallel run, so
# that window tests beside them are not starved.
function(vd_test module)
  cmake_parse_arguments(ARG "" "LOCK;PROCESSORS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target test_${module})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vd_test_support GTest::gtest GTest::gmock)
  set(properties TIMEOUT 300)
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_PROCESSORS)
    list(APPEND properties PROCESSORS ${ARG_PROCESSORS})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
