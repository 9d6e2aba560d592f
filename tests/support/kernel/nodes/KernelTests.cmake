# kestrova_add_kernel_test(NAME name SOURCES ... LIBS ...): a test program of the real backends over the
# kernel test bed, run under umockdev-wrapper (its preload redirects sysfs, udev and /dev into the bed) with
# the label `kernel`. AddressSanitizer wants its runtime first among the libraries; the preload comes first
# here, which its check is told to accept (verify_asan_link_order=0).
include_guard(GLOBAL)
find_program(UMOCKDEV_WRAPPER umockdev-wrapper REQUIRED)
function(kestrova_add_kernel_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(target test_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KESTROVA_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} kestrova_kernel_nodes GTest::gtest GTest::gmock)
  add_test(NAME ${ARG_NAME} COMMAND ${UMOCKDEV_WRAPPER} $<TARGET_FILE:${target}>)
  kestrova_test_environment(${ARG_NAME} "${ARG_TIMEOUT}")
  set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
  set_property(TEST ${ARG_NAME} APPEND PROPERTY LABELS kernel)
endfunction()
