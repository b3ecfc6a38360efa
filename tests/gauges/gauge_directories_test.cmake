# cmake -DSOURCE=<repository> -DWORK=<scratch directory> -P gauge_directories_test.cmake
#
# The gauge list's reading (cmake/VortaneGaugeList.cmake) in small trees of
# its own: a gauge is its line and its directories in gauges/, resources/ and
# tests/gauges/. A tree that agrees configures; a directory the list does not
# name, and a listed gauge without one of its directories, each stop the
# configuration with a message that names them.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")

# case: name, extra directory to make (or ""), directory to leave out (or ""),
# what the configuration must print (or "" for success).
set(cases
  "agrees||||"
  "unlisted gauge directory|gauges/tenth||gauges/tenth/ is a gauge directory that"
  "unlisted artwork directory|resources/tenth||resources/tenth/ is a gauge directory that"
  "unlisted test directory|tests/gauges/tenth||tests/gauges/tenth/ is a gauge directory that"
  "listed without its module directory||gauges/second|lists second, which has no directory gauges/second/"
  "listed without its artwork||resources/second|lists second, which has no directory resources/second/"
  "listed without its tests||tests/gauges/second|lists second, which has no directory tests/gauges/second/")

set(failures 0)
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 extra)
  list(GET fields 2 missing)
  list(GET fields 3 says)
  math(EXPR number "${number} + 1")
  set(tree "${WORK}/${number}")
  file(MAKE_DIRECTORY "${tree}/cmake")
  file(COPY "${SOURCE}/cmake/VortaneGaugeList.cmake" DESTINATION "${tree}/cmake")
  file(WRITE "${tree}/gauges/gauges.txt" "# module gauge-name\nfirst   VORTANE\nsecond  VORTANE\n")
  foreach(gauge first second)
    foreach(place gauges resources tests/gauges)
      if(NOT "${place}/${gauge}" STREQUAL "${missing}")
        file(MAKE_DIRECTORY "${tree}/${place}/${gauge}")
      endif()
    endforeach()
  endforeach()
  if(extra)
    file(MAKE_DIRECTORY "${tree}/${extra}")
  endif()
  file(WRITE "${tree}/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.25)\nproject(gauge_directories NONE)\n"
    "include(cmake/VortaneGaugeList.cmake)\nmessage(STATUS \"gauges: \${VORTANE_GAUGE_LIST}\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${tree}/build"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " printed "${out} ${err}")
  string(REGEX REPLACE " +" " " printed "${printed}")
  if(says STREQUAL "")
    if(NOT status EQUAL 0 OR NOT printed MATCHES "gauges: first;second")
      message(SEND_ERROR "${name}: expected the configuration to pass, got status ${status}: ${printed}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${printed}" "${says}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${name}: expected a failed configuration saying '${says}', got status ${status}: ${printed}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
