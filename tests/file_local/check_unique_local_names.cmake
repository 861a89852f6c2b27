# Fails when two source files give a file-local helper (a name declared at the
# top of an anonymous namespace, a file-scope static, or a static member
# function a class of a source file keeps for itself) the same name, in one
# library or in two. The libraries compile several files to a unit, where the
# files share one anonymous namespace: two such names collide when the batching
# puts their files together, and two overloads of a name could quietly swap.
# Across the libraries a repeated helper is a copy that can drift from its
# original (one layer's rule kept equal to another's by hand): it belongs in
# a header, once. The check looks at every pair, so adding a file never brings
# a clash to light.
# Run as: cmake -DSOURCE_DIR=<source root> -P check_unique_local_names.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(identifier "[A-Za-z_][A-Za-z0-9_]*")
set(clashes "")
# Each top folder is one library; a main.cpp is its program and builds alone.
# Names are compared over all of them at once.
foreach(library platform kit common fm setup vesk)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${library}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)main\\.cpp$")
  foreach(f ${sources})
    file(STRINGS ${SOURCE_DIR}/${f} lines)
    set(in_anonymous FALSE)
    set(names "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^namespace[ \t]*{")
        set(in_anonymous TRUE)
        continue()
      endif()
      # The namespace's own closing brace carries its comment; a class's or a
      # function's closing brace at the margin does not.
      if(in_anonymous AND line MATCHES "^}[ \t]*//[ \t]*namespace")
        set(in_anonymous FALSE)
        continue()
      endif()
      # A static member function of a class a source file defines is a helper
      # of that file, wherever the class stands (a lambda or a local static
      # has no "(" right after its name's type and is not one).
      if(line MATCHES "^[ \t]+static[ \t]+([A-Za-z_][A-Za-z0-9_:<>,*& \t]*[ \t*&])(${identifier})[ \t]*\\(")
        set(member ${CMAKE_MATCH_2})
        if(NOT line MATCHES "^[ \t]+static[ \t]+(constexpr[ \t]+)?auto[ \t]" AND NOT member STREQUAL "operator")
          list(APPEND names ${member})
        endif()
        continue()
      endif()
      # Declarations start at the left margin (the code is formatted so);
      # indented lines are bodies and continuations.
      if(NOT in_anonymous AND NOT line MATCHES "^static[ \t]")
        continue()
      endif()
      if(NOT line MATCHES "^[A-Za-z_]" OR line MATCHES "^(template|namespace|using ${identifier}[ \t]*::|using namespace|public|private|protected)")
        continue()
      endif()
      string(REGEX REPLACE "^static[ \t]+" "" line "${line}")
      set(name "")
      if(line MATCHES "^(struct|class|union|enum class|enum)[ \t]+(${identifier})")
        set(name ${CMAKE_MATCH_2})
      elseif(line MATCHES "^using[ \t]+(${identifier})[ \t]*=")
        set(name ${CMAKE_MATCH_1})
      elseif(line MATCHES "(${identifier})[ \t]*(\\(|=|\\[|{|;)")
        set(name ${CMAKE_MATCH_1})
      endif()
      if(name AND NOT name MATCHES "^(operator|static_assert)$")
        list(APPEND names ${name})
      endif()
      # Further constants of one line: "constexpr int kLeft = 1, kRight = 2;".
      if(line MATCHES "^(constexpr|const)[ \t]")
        string(REGEX MATCHALL ",[ \t]*${identifier}[ \t]*=" more "${line}")
        foreach(m ${more})
          string(REGEX REPLACE "^,[ \t]*(${identifier}).*" "\\1" m "${m}")
          list(APPEND names ${m})
        endforeach()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    foreach(name ${names})
      if(DEFINED first_of_${name})
        string(APPEND clashes "\n  ${name}: ${first_of_${name}} and ${f}")
      else()
        set(first_of_${name} ${f})
      endif()
    endforeach()
  endforeach()
endforeach()
if(clashes)
  message(FATAL_ERROR "File-local names used by two source files (rename one, or share one copy in a header):${clashes}")
endif()
message(STATUS "Every file-local name is a file's own")
