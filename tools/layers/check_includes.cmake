# Fails the build when a source file of one layer includes a header of a layer
# above it. The linker cannot catch a wrong-way include (every program links
# all the layers, and a header-only include links nothing), so the build runs
# this over each layer's folder before compiling it:
#
#   cmake -DROOT=SRC -DORDER="common;platform;core;..." -DLAYER=core -DSTAMP=FILE
#         -P check_includes.cmake
#
# ORDER lists the layers bottom up; a layer may include its own headers and
# those of the layers before it. The engine's modules keep their workings in
# platform/<module>/internal/: only platform/ itself may include those, every
# layer above reaches a module through the headers at its folder's top. Only quoted includes whose first path part is
# a layer are looked at (system headers and tests/ are no layers). Every
# offending line is reported as "file:line: error: ...", naming the include and
# both layers; on success the stamp file is written.
cmake_minimum_required(VERSION 3.25)

foreach(required ROOT ORDER LAYER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_includes: ${required} is not set")
  endif()
endforeach()
list(FIND ORDER "${LAYER}" position)
if(position EQUAL -1)
  message(FATAL_ERROR "check_includes: layer '${LAYER}' is not in the order ${ORDER}")
endif()

set(below)
set(above)
set(index 0)
foreach(name ${ORDER})
  if(index LESS position)
    list(APPEND below ${name})
  elseif(index GREATER position)
    list(APPEND above ${name})
  endif()
  math(EXPR index "${index} + 1")
endforeach()
if(below)
  list(JOIN below ", " uses)
  set(uses "its own headers and those of: ${uses}")
else()
  set(uses "its own headers")
endif()
list(JOIN ORDER " < " order_text)

set(faults 0)
if(above)
  list(JOIN above "|" above_pattern)
else()
  set(above_pattern "")
endif()
file(GLOB_RECURSE sources "${ROOT}/${LAYER}/*.h" "${ROOT}/${LAYER}/*.hpp" "${ROOT}/${LAYER}/*.cpp"
     "${ROOT}/${LAYER}/*.inl")
list(SORT sources)
foreach(source ${sources})
  # Lines are numbered by reading them all; only include lines are looked at.
  file(STRINGS "${source}" lines)
  file(RELATIVE_PATH shown "${ROOT}" "${source}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(include "${CMAKE_MATCH_1}")
    if(above_pattern AND include MATCHES "^(${above_pattern})/")
      message("${shown}:${number}: error: layer '${LAYER}' includes \"${include}\" of layer '${CMAKE_MATCH_1}', "
              "which is above it (layer '${LAYER}' may include only ${uses})")
      math(EXPR faults "${faults} + 1")
    elseif(NOT LAYER STREQUAL "platform" AND include MATCHES "^platform/([^/]+)/internal/")
      message("${shown}:${number}: error: layer '${LAYER}' includes \"${include}\", a private part "
              "of the engine's module '${CMAKE_MATCH_1}' (use the headers at the top of platform/${CMAKE_MATCH_1}/)")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_includes: ${faults} wrong-way or private include(s) in layer '${LAYER}'; "
                      "the layer order is ${order_text}")
endif()
if(DEFINED STAMP)
  file(WRITE "${STAMP}" "ok\n")
endif()
