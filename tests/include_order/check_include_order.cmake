# Fails when a source file includes a header from a folder that stands above
# its own, so the folders keep a one-way order and never form a cycle:
#
#   platform < kit < common < the WynFM libraries < the WynFM commands < WynFm
#
# SetupWyn and VESK stand beside WynFM over the shared folders; the tools may
# use any of it. Run as: cmake -DSOURCE_DIR=<tree> -P check_include_order.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Folder, rank, program. A file may include its own folder, and a folder of
# lower rank that is shared (program "-") or belongs to the same program. The
# first folder that prefixes a path is the path's folder, so subfolders come
# before their parent.
set(wyn_folders
  "platform/|0|-"
  "kit/|1|-"
  "common/|2|-"
  # WynFM's libraries: DOS-level files, archive readers, panels, viewers and
  # editor, the DOS shell, then what every file operation stands on.
  "fm/file_services/|10|fm"
  "fm/archive/|11|fm"
  "fm/panels/|12|fm"
  "fm/view/|13|fm"
  "fm/shell/|14|fm"
  "fm/operation_support/|15|fm"
  # WynFM's commands.
  "fm/crypt/|20|fm"
  "fm/operations/|21|fm"
  # WynFm itself, which wires the commands to the panels.
  "fm/|30|fm"
  "setup/|10|setup"
  "vesk/|10|vesk"
  "tools/|40|*")

# Sets <prefix>_folder, <prefix>_rank and <prefix>_program for a path, or
# leaves <prefix>_folder empty when the path is in none of the folders.
function(wyn_folder_of path prefix)
  set(${prefix}_folder "" PARENT_SCOPE)
  foreach(entry ${wyn_folders})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 folder)
    string(LENGTH "${folder}" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL folder)
      list(GET fields 1 rank)
      list(GET fields 2 program)
      set(${prefix}_folder "${folder}" PARENT_SCOPE)
      set(${prefix}_rank ${rank} PARENT_SCOPE)
      set(${prefix}_program "${program}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(wrong "")
foreach(top platform kit common fm setup vesk tools)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  foreach(source ${sources})
    wyn_folder_of("${source}" from)
    if(from_folder STREQUAL "")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      wyn_folder_of("${header}" to)
      if(to_folder STREQUAL "" OR to_folder STREQUAL from_folder)
        continue()
      endif()
      set(ok FALSE)
      if(to_rank LESS from_rank)
        if(to_program STREQUAL "-" OR to_program STREQUAL from_program OR from_program STREQUAL "*")
          set(ok TRUE)
        endif()
      endif()
      if(NOT ok)
        list(APPEND wrong "${source} includes ${header}: ${to_folder} does not stand below ${from_folder}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "Includes against the folder order:\n  ${text}")
endif()
message(STATUS "Every include follows the folder order")
