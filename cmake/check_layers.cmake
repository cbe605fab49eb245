# Fails when a source or test file includes a header of a higher layer.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
# Each layer is a library linked only to the layers below it, but static
# libraries link lazily: an upward include whose symbols happen to be linked
# in anyway would pass the linker. This check does not depend on that.
#
# The layers, lowest first; the folders of one layer may include one another.
# tests/<folder> is held to its folder's layer; the scenario tests stand with
# the app. The scenario tests' headers are no layer to include: they run the
# program as a process and link none of it, so tests of any layer use them.
set(LAYERS
  "platform"
  "screen"
  "msgbase"
  "editor,picker,stops"
  "reader,writer,browse"
  "app,scenario")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(rank 0)
foreach(layer IN LISTS LAYERS)
  string(REPLACE "," ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(RANK_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(problems "")
foreach(root src tests)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    string(REGEX MATCH "^${root}/([a-z_]+)/" _ "${file}")
    set(folder "${CMAKE_MATCH_1}")
    if(folder STREQUAL "" OR NOT DEFINED RANK_${folder})
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([a-z_]+)/[^\"]*\"" header "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL "scenario")
        continue()
      endif()
      if(DEFINED RANK_${target} AND RANK_${target} GREATER RANK_${folder})
        string(APPEND problems "  ${file}: ${header} (${target} is above ${folder})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that run up the layers:\n${problems}")
endif()
