# Script mode (cmake -P), run after a test binary is linked: lists the binary's tests and writes a
# ctest file with one entry per test suite, which runs the suite's tests in one process
# (--gtest_filter=Suite.*). Starting a sanitized test process costs more than most tests, so one
# process per suite rather than per test keeps ctest's time to the tests themselves.
#
#   cmake -D EXECUTABLE=<binary> -D FOLDER=<tests folder> -D CTEST_FILE=<out> -D WORKING_DIR=<dir>
#         -D SOURCE_DIR=<dir> -P DiscoverSuites.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "cannot list the tests of ${EXECUTABLE} (${result}):\n${output}\n${errors}")
endif()

# --gtest_list_tests prints each suite unindented ("Suite." or "Prefix/Suite/0.  # TypeParam = ...")
# followed by its tests indented.
set(suites)
set(suite "")
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  [^ ]")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

# A fresh build has no timings, so ctest starts the suites with the most tests first (COST): the
# long ones then run beside the many short ones rather than after them. A suite may take 300 s per
# test, as each test could when it ran alone, up to half an hour.
set(script "")
foreach(suite IN LISTS suites)
  set(name "${FOLDER}.${suite}")
  math(EXPR timeout "${count_${suite}} * 300")
  if(timeout GREATER 1800)
    set(timeout 1800)
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " ENVIRONMENT [==[VORLO_SOURCE_DIR=${SOURCE_DIR}]==] LABELS [==[${FOLDER}]==] COST ${count_${suite}} TIMEOUT ${timeout})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
