# Every upgrade window that reaches a hidraw node, run once more over the application's real HID, USB and raw HID
# backends against the kernel test bed (--kernel; label `kernel`), and one of them with the device unplugged in the
# middle of its transfer. (The Brimel camera's window, 31, speaks only over its extension unit and reaches no
# hidraw node; the serial ports and video nodes the windows use stay simulated here.)
set(showcase_kernel_upgrade_products ${showcase_upgrade_products})
list(REMOVE_ITEM showcase_kernel_upgrade_products 31)
foreach(type IN LISTS showcase_kernel_upgrade_products)
  add_test(NAME showcase_upgrade_${type}_kernel
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/kernel/kernel-run $<TARGET_FILE:kestrova_showcase>
                   --upgrade ${type} --kernel)
  kestrova_test_environment(showcase_upgrade_${type}_kernel "")
  set_tests_properties(showcase_upgrade_${type}_kernel PROPERTIES LABELS kernel
    FAIL_REGULAR_EXPRESSION "AddressSanitizer|runtime error")
endforeach()
add_test(NAME showcase_upgrade_62_kernel_unplugged
         COMMAND ${CMAKE_SOURCE_DIR}/tests/support/kernel/kernel-run $<TARGET_FILE:kestrova_showcase>
                 --upgrade 62 --fault unplug@50 --kernel)
kestrova_test_environment(showcase_upgrade_62_kernel_unplugged "")
set_tests_properties(showcase_upgrade_62_kernel_unplugged PROPERTIES LABELS kernel
  PASS_REGULAR_EXPRESSION "recovery: upgrade [^\n]*: succeeded[^$]*upgrade [^\n]*: failed: [^\n]+"
  FAIL_REGULAR_EXPRESSION "AddressSanitizer|runtime error|did not end within|offered no|no update button|did not open|the other device was written")
