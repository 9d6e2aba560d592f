# Checks the layering of the device core (run by the `layering` test):
#  - no library of the core (devices, the engine and flashers, firmware metadata, camera core and
#    the HHW module library) links Qt Widgets or a widget library, directly or through another;
#  - no file of a core room includes a UI room or a widget header;
#  - the shared device core knows no family: only the families' own rooms and the one list of
#    families (devices/Families.cpp) include a family.
# Arguments: LINKS (the link graph tests/layering wrote at configure time), SOURCE_DIR.
set(failures "")

file(STRINGS ${LINKS} graph)
foreach(line IN LISTS graph)
  string(REGEX MATCH "^([^:]+): ?(.*)$" matched "${line}")
  set(library ${CMAKE_MATCH_1})
  string(REPLACE " " ";" linked "${CMAKE_MATCH_2}")
  foreach(link IN LISTS linked)
    if(link MATCHES "^(Qt6::Widgets|Qt6::MultimediaWidgets|Qt6::OpenGLWidgets|kestrova_widgets|kestrova_pages|kestrova_shell|kestrova_account|kestrova_support|kestrova_camera_panels)$")
      string(APPEND failures "${library} links ${link}\n")
    endif()
  endforeach()
endforeach()

# Rooms of the core and the include prefixes each must never use.
set(ui_prefixes "pages/|widgets/|shell/|account/|support/|camera/panels/")
set(widget_headers "QWidget|QLabel|QPushButton|QAbstractButton|QLineEdit|QDialog|QMainWindow|QApplication|QLayout|QVBoxLayout|QHBoxLayout|QScrollArea|QStackedWidget|QtWidgets|QVideoWidget|QGraphicsView")
file(GLOB_RECURSE device_files ${SOURCE_DIR}/src/devices/*.h ${SOURCE_DIR}/src/devices/*.cpp)
file(GLOB_RECURSE firmware_files ${SOURCE_DIR}/src/firmware/*.h ${SOURCE_DIR}/src/firmware/*.cpp)
file(GLOB_RECURSE camera_files ${SOURCE_DIR}/src/camera/*.h ${SOURCE_DIR}/src/camera/*.cpp)
list(FILTER camera_files EXCLUDE REGEX "/src/camera/panels/")

function(check_includes files forbidden allowed)
  set(found "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(include IN LISTS includes)
      if(allowed AND include MATCHES "\"(${allowed})")
        continue()
      endif()
      if(include MATCHES "\"(${forbidden})" OR include MATCHES "<(${widget_headers})[>/]")
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
        string(APPEND found "${relative}: ${include}\n")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}${found}" PARENT_SCOPE)
endfunction()

# The device layer, the HHW module library in it included, sits below the camera core.
check_includes("${device_files}" "${ui_prefixes}|camera/|firmware/" "")
check_includes("${firmware_files}" "${ui_prefixes}|devices/|camera/" "")
check_includes("${camera_files}" "${ui_prefixes}" "")
# The shared parts of the device layer (core, commands, reports, the engine) include no family.
set(shared_device_files ${device_files})
list(FILTER shared_device_files INCLUDE REGEX "/src/devices/(core|command|report|update|chip|serial)/")
check_includes("${shared_device_files}" "devices/(webcam|conference|kj3|speakerphone|tonewell|headset|dongle|control)/|devices/Families" "")
# The HHW module library is below the rest of the device layer: it includes only itself of it.
file(GLOB_RECURSE hhw_files ${SOURCE_DIR}/src/devices/chip/hhw/*.h ${SOURCE_DIR}/src/devices/chip/hhw/*.cpp)
check_includes("${hhw_files}" "devices/|camera/|firmware/" "devices/chip/hhw/")

if(failures)
  message(FATAL_ERROR "The core reaches the UI:\n${failures}")
endif()
message(STATUS "layering: the core links no widgets and includes no UI room")
