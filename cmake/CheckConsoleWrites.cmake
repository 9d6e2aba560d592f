# Fails when code under src/ writes to the console directly (standard output or error, Qt's message
# macros) instead of through the logger. The logger itself (src/foundation/log/), the platform
# layer's log, which writes its early lines before the logger exists (src/platform/core/PlatformLog.cpp),
# and the program's answer to its command line (--help, --version, an unknown option: what a person
# at a terminal asked for, not a log line; src/app/CommandLine.cpp) are the only writers allowed.
# Comment lines are not looked at.
#   cmake -DSOURCE_DIR=<repository> -P CheckConsoleWrites.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(allowed "^src/foundation/log/" "^src/platform/core/PlatformLog\\.cpp$" "^src/app/CommandLine\\.cpp$")
set(patterns
    "std::(cout|cerr|clog)"
    "(^|[^A-Za-z0-9_])q(Debug|Info|Warning|Critical)[ ]*\\("
    "(^|[^A-Za-z0-9_])(printf|vprintf|puts|putchar|perror)[ ]*\\("
    "(^|[^A-Za-z0-9_])std(out|err)([^A-Za-z0-9_]|$)"
    "STD(OUT|ERR)_FILENO")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.c)
list(SORT sources)
set(found "")
foreach(source IN LISTS sources)
  set(skip FALSE)
  foreach(exception IN LISTS allowed)
    if(source MATCHES "${exception}")
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" stripped)
    if(stripped MATCHES "^(//|\\*|/\\*)")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" code "${stripped}")
    foreach(pattern IN LISTS patterns)
      if(code MATCHES "${pattern}")
        string(APPEND found "  ${source}: ${stripped}\n")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Direct console writes in src/ (log through VXLogger with a level instead):\n${found}")
endif()
message(STATUS "No direct console writes in src/")
