# Fuzz targets: one program per parser of outside input, under tests/fuzz/<name>/.
#
# In every ordinary build tree a target is a plain replay program: it feeds each file of its seed corpus
# (tests/fuzz/<name>/corpus/) and of its saved reproducers (tests/fuzz/<name>/regressions/) to the parser once,
# and CTest runs it, so the sanitizer tree of `make test` keeps every fault that fuzzing ever found fixed.
# In the tree that `make fuzz` configures (clang, KESTROVA_FUZZ=ON) the same source links against libFuzzer
# instead and scripts/fuzz runs it.

# kestrova_add_fuzz_target(NAME name SOURCES ... LIBS ...): the program fuzz_<name>.
function(kestrova_add_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${ARG_NAME})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KESTROVA_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  # A parser above the platform layer (the cloud's DES payloads, say) runs over the real system backends, linked
  # in and installed before main (the fuzz mains are not ours).
  if(TARGET kestrova_backends_at_start AND ARG_LIBS MATCHES "kestrova_(platform|foundation|cloud|account|support|devices|firmware|pages|shell|widgets|camera)")
    target_link_libraries(${target} PRIVATE kestrova_backends_at_start)
  endif()
  if(KESTROVA_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${target})
    return()
  endif()
  if(NOT TARGET kestrova_fuzz_replay)
    add_library(kestrova_fuzz_replay STATIC ${CMAKE_SOURCE_DIR}/tests/fuzz/support/ReplayMain.cpp)
    target_compile_options(kestrova_fuzz_replay PRIVATE ${KESTROVA_WARNINGS})
  endif()
  target_link_libraries(${target} PRIVATE kestrova_fuzz_replay)
  add_test(NAME ${target} COMMAND ${target} ${folder}/corpus ${folder}/regressions)
  kestrova_test_environment(${target} 300)
  set_tests_properties(${target} PROPERTIES LABELS fuzz)
endfunction()

if(KESTROVA_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
