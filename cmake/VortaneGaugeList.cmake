# Reads the gauge list, gauges/gauges.txt, once for the whole build:
#   VORTANE_GAUGE_LIST               the modules, in panel order
#   VORTANE_GAUGE_NAME_<module>      each module's gauge name
#   VORTANE_GAUGE_LIST_FILE          the list's path
# A malformed or repeated line stops the configuration.
include_guard(GLOBAL)

set(VORTANE_GAUGE_LIST_FILE "${CMAKE_CURRENT_LIST_DIR}/../gauges/gauges.txt")
cmake_path(NORMAL_PATH VORTANE_GAUGE_LIST_FILE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VORTANE_GAUGE_LIST_FILE}")

set(VORTANE_GAUGE_LIST "")
file(STRINGS "${VORTANE_GAUGE_LIST_FILE}" _vortane_gauge_lines)
foreach(_line IN LISTS _vortane_gauge_lines)
  if(_line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  # The module name is also a C++ identifier (the artwork's draw_<module>).
  if(NOT _line MATCHES "^([a-z][a-z0-9_]*)[ \t]+([A-Za-z0-9_]+)[ \t]*$")
    message(FATAL_ERROR "${VORTANE_GAUGE_LIST_FILE}: '${_line}' is not 'module gauge-name' "
                        "(a lower-case module name, then a gauge name of letters, digits and _)")
  endif()
  if(CMAKE_MATCH_1 IN_LIST VORTANE_GAUGE_LIST)
    message(FATAL_ERROR "${VORTANE_GAUGE_LIST_FILE}: ${CMAKE_MATCH_1} is listed twice")
  endif()
  list(APPEND VORTANE_GAUGE_LIST ${CMAKE_MATCH_1})
  set(VORTANE_GAUGE_NAME_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
if(NOT VORTANE_GAUGE_LIST)
  message(FATAL_ERROR "${VORTANE_GAUGE_LIST_FILE} lists no gauge")
endif()

# A gauge is its three directories and its line: a directory of a gauge the
# list does not name would be left out without a word, and a listed gauge
# without one of them fails far from its cause. Both stop the configuration;
# a new directory makes the build configure again.
get_filename_component(_vortane_root "${VORTANE_GAUGE_LIST_FILE}/../.." ABSOLUTE)
foreach(_place gauges resources tests/gauges)
  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${_vortane_root}/${_place}/*")
  foreach(_child IN LISTS _children)
    get_filename_component(_name "${_child}" NAME)
    if(IS_DIRECTORY "${_child}" AND NOT _name IN_LIST VORTANE_GAUGE_LIST)
      message(FATAL_ERROR "${_place}/${_name}/ is a gauge directory that ${VORTANE_GAUGE_LIST_FILE} does not "
                          "list: add its line there, or remove the directory")
    endif()
  endforeach()
  foreach(_name IN LISTS VORTANE_GAUGE_LIST)
    if(NOT IS_DIRECTORY "${_vortane_root}/${_place}/${_name}")
      message(FATAL_ERROR "${VORTANE_GAUGE_LIST_FILE} lists ${_name}, which has no directory ${_place}/${_name}/")
    endif()
  endforeach()
endforeach()
unset(_vortane_gauge_lines)
unset(_line)
unset(_vortane_root)
unset(_place)
unset(_children)
unset(_child)
unset(_name)
