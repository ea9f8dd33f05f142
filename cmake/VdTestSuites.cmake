# Run by CTest before the tests: lists the cases of one GoogleTest program and
# writes the CTest file that runs them, one CTest test for each test suite.
# The cases of a suite share one process, which spares each case the start of
# a process of its own (a window test's program takes about half a second to
# reach its first assertion); the cases named in OWN_PROCESS run alone.
#
# Called as vd_add_suite_tests(EXECUTABLE <path> CTEST_FILE <path>
#   TIMEOUT_SCALE <factor> [OWN_PROCESS <Suite.Case>...] [SERIAL <Suite>...]
#   [PROPERTIES <name> <value>...]). The suites named in SERIAL run while no
# other test runs.

cmake_policy(VERSION 3.25)

# A suite's process may run for this long per case before CTest ends it: a
# hung case is found within minutes, and a long suite gets the time its many
# cases need.
set(VD_SECONDS_PER_CASE 60)
set(VD_SUITE_MIN_TIMEOUT 300)

function(vd_add_suite_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;CTEST_FILE;TIMEOUT_SCALE" "OWN_PROCESS;SERIAL;PROPERTIES" ${ARGN})
  execute_process(
    COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot list the tests of ${ARG_EXECUTABLE} (${result}):\n${listing}${errors}")
  endif()

  # The listing holds "Suite." lines, each followed by "  Case" lines; typed
  # and value-parameterised cases carry a "# TypeParam = ..." or "# GetParam()
  # = ..." comment, which may hold any character. Names themselves are C++
  # identifiers with "/" and digits, so dropping the comments and the list
  # and bracket characters leaves them whole.
  string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$")
      set(case "${CMAKE_MATCH_1}")
      if("${suite}.${case}" IN_LIST ARG_OWN_PROCESS)
        list(APPEND own_process_cases "${suite}.${case}")
      else()
        math(EXPR cases_${suite_id} "${cases_${suite_id}} + 1")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${suite}" suite_id)
      list(APPEND suites "${suite}")
      set(cases_${suite_id} 0)
    endif()
  endforeach()

  foreach(case IN LISTS ARG_OWN_PROCESS)
    if(NOT case IN_LIST own_process_cases)
      message(FATAL_ERROR "${ARG_EXECUTABLE} has no case ${case} to run in a process of its own")
    endif()
  endforeach()
  foreach(suite IN LISTS ARG_SERIAL)
    if(NOT suite IN_LIST suites)
      message(FATAL_ERROR "${ARG_EXECUTABLE} has no suite ${suite} to run alone")
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_id)
    set(cases ${cases_${suite_id}})
    if(cases EQUAL 0)
      continue()
    endif()
    set(filter "${suite}.*")
    set(excluded "")
    foreach(case IN LISTS own_process_cases)
      if(case MATCHES "^([^.]+)\\." AND CMAKE_MATCH_1 STREQUAL suite)
        list(APPEND excluded "${case}")
      endif()
    endforeach()
    if(excluded)
      list(JOIN excluded ":" excluded)
      string(APPEND filter "-${excluded}")
    endif()
    math(EXPR timeout "${cases} * ${VD_SECONDS_PER_CASE}")
    if(timeout LESS VD_SUITE_MIN_TIMEOUT)
      set(timeout ${VD_SUITE_MIN_TIMEOUT})
    endif()
    math(EXPR timeout "${timeout} * ${ARG_TIMEOUT_SCALE}")
    set(serial FALSE)
    if(suite IN_LIST ARG_SERIAL)
      set(serial TRUE)
    endif()
    _vd_add_test(script "${suite}" "${filter}" ${timeout} ${cases} ${serial})
  endforeach()
  math(EXPR case_timeout "${VD_SUITE_MIN_TIMEOUT} * ${ARG_TIMEOUT_SCALE}")
  foreach(case IN LISTS own_process_cases)
    _vd_add_test(script "${case}" "${case}" ${case_timeout} 1 FALSE)
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()

# Appends to `out_var` the CTest commands of one test `name` that runs the
# cases `filter` selects. With no history to go by, CTest starts the tests of
# highest cost first; a suite's cases stand for its cost, so the long suites
# do not start last.
macro(_vd_add_test out_var name filter timeout cases serial)
  string(APPEND ${out_var}
    "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout} COST ${cases} RUN_SERIAL ${serial}")
  foreach(property IN LISTS ARG_PROPERTIES)
    string(APPEND ${out_var} " [==[${property}]==]")
  endforeach()
  string(APPEND ${out_var} ")\n")
endmacro()
