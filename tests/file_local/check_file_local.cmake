# Fails when a test file keeps its helpers in an anonymous namespace. The test
# files compile several to a unit, where one anonymous namespace is shared by
# the whole unit and two files' helpers of the same name collide only when the
# batching happens to put them together. `namespace WYN_FILE_LOCAL` is the
# file's own. Run as: cmake -DSOURCE_DIR=<tests folder> -P check_file_local.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE test_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*_test.cpp ${SOURCE_DIR}/*_fixture.cpp)
set(wrong "")
foreach(f ${test_files})
  # Fuzz targets, shared helpers and fixtures of checks build one file at a time.
  if(f MATCHES "^(fuzz|support|reference|file_local|include_order)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*namespace[ \t]*{")
  if(lines)
    string(APPEND wrong "\n  ${f}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "Test files with an anonymous namespace (use `namespace WYN_FILE_LOCAL {`):${wrong}")
endif()
