# Helpers shared by every folder's CMakeLists.txt.

set(KESTROVA_WARNINGS -Wall -Wextra -Wpedantic)

# kestrova_library(NAME folder [EXCLUDE subfolder ...] LIBS ...): a library (KESTROVA_LIBRARY_TYPE) of every .cpp/.h
# under the calling folder (recursively), named kestrova_<folder>. New files are picked up without
# editing any CMakeLists.txt. EXCLUDE leaves out sub-folders that are libraries of their own (they
# call kestrova_library themselves, from their own CMakeLists.txt, which the caller adds).
# EXCLUDE_FILES leaves out single files (paths relative to the calling folder) that another target builds.
function(kestrova_library)
  cmake_parse_arguments(ARG "" "NAME" "LIBS;EXCLUDE;EXCLUDE_FILES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE_FILES)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(target kestrova_${ARG_NAME})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|c|qrc)$")
  if(NOT sources)
    # A folder whose first sources have not landed yet still offers its target to callers.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE_FILES)
    list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${target} ${KESTROVA_LIBRARY_TYPE} ${sources} ${headers})
  # Shared or not, a library compiles the same (the compiler cache serves both): no export macro of its
  # own, and no second -fPIC beside the one Qt's targets already ask every user for.
  if(KESTROVA_LIBRARY_TYPE STREQUAL "SHARED")
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" POSITION_INDEPENDENT_CODE OFF)
  endif()
  # The moc step of an incremental build reruns only for the headers it scanned last time: one added since (a new
  # file, or one a rebase brought in) would never be mocced and the link would fail. When the folder's headers
  # change, its stamp goes, so the step runs again over all of them.
  string(SHA1 header_list_hash "${headers}")
  if(NOT "${KESTROVA_HEADER_LIST_${target}}" STREQUAL "${header_list_hash}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    set(KESTROVA_HEADER_LIST_${target} "${header_list_hash}" CACHE INTERNAL "headers of ${target} at the last configure")
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KESTROVA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  if(KESTROVA_PCH)
    target_precompile_headers(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/LibraryPch.h>)
  endif()
endfunction()

# Where the tests' home folders live, and what a test must not inherit from the caller: the user
# folders, and the language settings (every test starts in the plain C.UTF-8 locale, whatever the
# language of the machine running the suite; a test about languages sets its own).
set(KESTROVA_TEST_HOMES ${CMAKE_BINARY_DIR}/test-homes)
set(KESTROVA_TEST_UNSET_VARIABLES)
foreach(variable XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_DOCUMENTS_DIR
                 XDG_DOWNLOAD_DIR XDG_DESKTOP_DIR XDG_RUNTIME_DIR LANGUAGE LC_ALL LC_MESSAGES LC_CTYPE
                 LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY)
  list(APPEND KESTROVA_TEST_UNSET_VARIABLES "${variable}=unset:")
endforeach()

# kestrova_add_test(NAME name SOURCES ... LIBS ... [TIMEOUT seconds] [LABELS ...] [KERNEL]):
# one GoogleTest binary registered with CTest. KERNEL: its tests run the real backends against the kernel test bed
# (tests/support/kernel): the program runs through that folder's launcher and carries the label `kernel`.
function(kestrova_add_test)
  cmake_parse_arguments(ARG "KERNEL" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  set(target test_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KESTROVA_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(KESTROVA_TSAN AND CMAKE_C_COMPILER_ID STREQUAL "Clang")
    target_link_libraries(${target} PRIVATE kestrova_tsan_clone)
  endif()
  # clang only: gcc refuses a precompiled header made without a macro the program defines (QtTest's folders,
  # _REENTRANT) and parses the whole header text instead, which costs more than it saves.
  if(KESTROVA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Chosen once every library exists: a test folder may come before the folder of a helper library it links.
    # (A deferred call reads its variables when it runs, so the values go in now.)
    list(JOIN ARG_LIBS "]] [[" libs)
    cmake_language(EVAL CODE
                   "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL kestrova_reuse_test_pch [[${target}]] [[${libs}]])")
  endif()
  if(ARG_KERNEL)
    target_link_libraries(${target} PRIVATE kestrova_kernel)
    add_test(NAME ${ARG_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/kernel/kernel-run $<TARGET_FILE:${target}>)
    list(APPEND ARG_LABELS kernel)
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${target})
  endif()
  kestrova_test_environment(${ARG_NAME} "${ARG_TIMEOUT}")
  if(ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kestrova_reuse_test_pch(target lib ...): `target` reuses the precompiled header of kestrova_test_pch_host.
function(kestrova_reuse_test_pch target)
  kestrova_test_pch_host(host ${ARGN})
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# kestrova_test_pch_host(out lib ...): the target whose precompiled header a test program linking `lib ...` reuses, made
# on first use. There are two: one for the programs that compile against Qt and one for those that do not (the chip
# SDK's), because a precompiled header only serves a compile with the same code model (Qt asks its users for -fPIC)
# and no macro defined otherwise. Qt's test module is taken without the source and build folders it defines for each
# test program, so one header serves them all; a program may define macros the header was made without.
function(kestrova_test_pch_host out)
  kestrova_compiles_against_qt(qt ${ARGN})
  if(qt)
    set(host kestrova_test_pch_qt)
  else()
    set(host kestrova_test_pch_plain)
  endif()
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  add_library(${host} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/TestPchHost.cpp)
  set_target_properties(${host} PROPERTIES AUTOMOC OFF)
  target_compile_options(${host} PRIVATE ${KESTROVA_WARNINGS})
  target_link_libraries(${host} PRIVATE GTest::gtest)
  if(qt)
    foreach(module Core Gui Widgets Network Concurrent DBus SerialPort Multimedia MultimediaWidgets Svg Xml)
      if(TARGET Qt6::${module})
        target_link_libraries(${host} PRIVATE Qt6::${module})
      endif()
    endforeach()
    target_include_directories(${host} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${host} PRIVATE QT_TESTLIB_LIB)
  endif()
  target_precompile_headers(${host} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/LibraryPch.h>
                            $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/TestPch.h>)
endfunction()

# kestrova_compiles_against_qt(out lib ...): whether linking `lib ...` brings Qt's compile usage, through the
# libraries' public links (a private link, $<LINK_ONLY:...> in a static library's list, brings none).
function(kestrova_compiles_against_qt out)
  set(pending ${ARGN})
  set(seen)
  set(${out} OFF PARENT_SCOPE)
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^Qt6?::")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(item MATCHES "^\\$<" OR NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(linked ${item} INTERFACE_LINK_LIBRARIES)
    if(linked)
      list(APPEND pending ${linked})
    endif()
  endwhile()
endfunction()

# kestrova_test_environment(name timeout): what every registered test runs with.
function(kestrova_test_environment name timeout)
  # The limit only ends a hang: the longest tests (photographs, layouts, camera panels) take about a
  # minute on an idle machine and five times that on one busy with other builds.
  if(NOT timeout)
    set(timeout 600)
  endif()
  # The thread checker runs code several times slower than the sanitizer tree, and its tests with
  # real-time pacing (the chip SDK's) take minutes on a loaded machine: the limit only ends a hang.
  if(KESTROVA_TSAN)
    math(EXPR timeout "${timeout} * 2")
  endif()
  # Each test binary gets its own empty home folder in the build tree, made fresh at the start of
  # every ctest run (tests/CMakeLists.txt adds the step that does it), so no test reads or writes
  # the home folder of whoever runs the suite, whatever it holds.
  set(home ${KESTROVA_TEST_HOMES}/${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTROVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};HOME=${home};LANG=C.UTF-8"
                       ENVIRONMENT_MODIFICATION "${KESTROVA_TEST_UNSET_VARIABLES}"
                       FIXTURES_REQUIRED test_homes)
  set_property(GLOBAL APPEND PROPERTY KESTROVA_TEST_NAMES ${name})
endfunction()

# kestrova_add_benchmark(NAME name SOURCES ... LIBS ...): one Google Benchmark binary under bench/.
function(kestrova_add_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  set(target bench_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY KESTROVA_BENCHMARKS ${target})
endfunction()

include(KestrovaFuzz)

# kestrova_compile_interface(NAME name TARGET target): an imported interface target that carries the compile-side
# usage of `target` (include folders, definitions, options, and the targets it links for theirs) and none of its
# libraries. The layers that once linked the system backends' libraries keep the same compile lines through these,
# so the compiler cache stays valid for everything above them, while the libraries themselves are linked only by the
# backends (src/platform: kestrova-backends).
function(kestrova_compile_interface)
  cmake_parse_arguments(ARG "" "NAME;TARGET" "" ${ARGN})
  add_library(${ARG_NAME} INTERFACE IMPORTED GLOBAL)
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_OPTIONS)
    get_target_property(value ${ARG_TARGET} ${property})
    if(value)
      set_property(TARGET ${ARG_NAME} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(linked ${ARG_TARGET} INTERFACE_LINK_LIBRARIES)
  set(linked_targets)
  foreach(item IN LISTS linked)
    if(TARGET ${item})
      # A library that has a compile interface of its own is replaced by it (Qt Multimedia under its widgets).
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      get_property(replacement GLOBAL PROPERTY KESTROVA_COMPILE_INTERFACE_OF_${item})
      if(replacement)
        set(item ${replacement})
      endif()
      list(APPEND linked_targets ${item})
    endif()
  endforeach()
  get_target_property(aliased ${ARG_TARGET} ALIASED_TARGET)
  if(NOT aliased)
    set(aliased ${ARG_TARGET})
  endif()
  set_property(GLOBAL PROPERTY KESTROVA_COMPILE_INTERFACE_OF_${aliased} ${ARG_NAME})
  if(linked_targets)
    set_property(TARGET ${ARG_NAME} PROPERTY INTERFACE_LINK_LIBRARIES "${linked_targets}")
  endif()
endfunction()
