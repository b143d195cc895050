# Run by CTest when it loads the test list (velmet_add_test): lists the tests of one test program
# and writes one CTest entry per test suite to CTEST_FILE, so that a suite's tests share one
# process (under the sanitizers most of a small test's time is the start of its program).
#
# Inputs (-D or set before include):
#   TEST_EXECUTABLE  the test program
#   TEST_FILTER      a gtest filter for the tests to run (empty: all)
#   PROGRAM_SUITES   suites that start the real program (on a display of their own): each holds
#                    one of PROGRAM_SLOTS locks and counts as PROGRAM_PROCESSORS processors, so
#                    that no more of them run at once than the machine carries
#   PROGRAM_SLOTS    how many such suites may run at once
#   SHARED_SUITES    suites whose names an earlier test program has too: named "<label>:<suite>"
#   ISOLATED_SUITES  suites whose tests cannot share a process: one entry a test
#   TEST_LABEL       the label of every entry (the test program's name; `ctest -L` picks by it)
#   CTEST_FILE       where the entries go
# A suite's time limit grows with its number of tests and with VELMET_TEST_TIMEOUT_FACTOR.
cmake_minimum_required(VERSION 3.22)

set(list_args --gtest_list_tests)
if(TEST_FILTER)
  list(APPEND list_args "--gtest_filter=${TEST_FILTER}")
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" ${list_args}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  string(REPLACE "\n" "\n    " shown "${listing}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n    ${shown}")
endif()

# The factor may be a decimal number; the time limits take it rounded up.
set(factor 1)
if("$ENV{VELMET_TEST_TIMEOUT_FACTOR}" MATCHES "^([0-9]+)(\\.([0-9]*))?$")
  set(factor "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_3 MATCHES "[1-9]")
    math(EXPR factor "${factor} + 1")
  endif()
  if(factor EQUAL 0)
    set(factor 1)
  endif()
endif()

# The listing: a suite line "Suite." (a typed suite adds "  # TypeParam = ..."), then its tests
# indented by two spaces (a value-parameterised test adds "  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(tests_${current} "")
  elseif(current AND line MATCHES "^  ([^ ]+)")
    list(APPEND tests_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(out "")
set(slot 0)
# One entry: name, the gtest filter, how many tests it runs, and the suite's marks.
macro(velmet_entry name filter count)
  math(EXPR timeout "(600 + 60 * ${count}) * ${factor}")
  string(APPEND out
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
    " TIMEOUT ${timeout} LABELS \"${labels}\"${extra})\n")
endmacro()
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  set(labels "${TEST_LABEL}")
  set(extra "")
  # A typed or parameterised suite ("Prefix/Suite/0") is marked by its own name.
  string(REGEX REPLACE "/[0-9]+$" "" base "${suite}")
  string(REGEX REPLACE "^[^/]*/" "" base "${base}")
  if(base IN_LIST PROGRAM_SUITES OR suite IN_LIST PROGRAM_SUITES)
    string(APPEND labels ";program")
    set(extra " RESOURCE_LOCK velmet_program_${slot} PROCESSORS ${PROGRAM_PROCESSORS}")
    math(EXPR slot "(${slot} + 1) % ${PROGRAM_SLOTS}")
  endif()
  # A suite whose name another test program has too is named with its program's.
  set(name "${suite}")
  if(base IN_LIST SHARED_SUITES OR suite IN_LIST SHARED_SUITES)
    set(name "${TEST_LABEL}:${suite}")
  endif()
  if(base IN_LIST ISOLATED_SUITES OR suite IN_LIST ISOLATED_SUITES)
    # Tests that cannot share a process: one entry each, as "<suite>.<test>".
    foreach(t IN LISTS tests_${suite})
      velmet_entry("${name}.${t}" "${suite}.${t}" 1)
    endforeach()
  elseif(TEST_FILTER)
    # Only the listed tests: the filter names them one by one.
    set(names "")
    foreach(t IN LISTS tests_${suite})
      list(APPEND names "${suite}.${t}")
    endforeach()
    list(JOIN names ":" filter)
    velmet_entry("${name}" "${filter}" ${count})
  else()
    velmet_entry("${name}" "${suite}.*" ${count})
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${out}")
