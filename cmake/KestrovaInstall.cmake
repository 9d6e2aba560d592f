# What `cmake --install` puts where a Debian desktop expects it, and the Debian package `make package`
# builds from it with CPack. Two components: the program (`Runtime`: the binary and its backends
# module) and what makes it an application of the desktop (`Desktop`: the desktop entry, the icon in
# the hicolor theme, the AppStream metadata, the udev rule, the manual page, the licence and the
# changelog). Paths are relative to the prefix (/usr/local for `make install`, /usr in the package).
include(GNUInstallDirs)
# Folders the installation makes are readable by everyone, whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# KESTROVA_APP_ID (the root CMakeLists.txt) names the desktop entry, the AppStream component and the icon.
# The licence's SPDX identifier, as the metadata and the package's copyright name it; its text is LICENSE.
set(KESTROVA_LICENSE_SPDX "LicenseRef-proprietary")
set(KESTROVA_PACKAGE_MAINTAINER "The Kestrova developers <kestrova@example.org>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
# The icon theme's usual sizes; the SVG goes in as the scalable one.
set(KESTROVA_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS kestrova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

configure_file(${packaging}/desktop/kestrova.desktop.in ${generated}/${KESTROVA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/desktop/kestrova.metainfo.xml.in ${generated}/${KESTROVA_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/man/kestrova.1.in ${generated}/kestrova.1 @ONLY)
configure_file(${packaging}/debian/changelog.in ${generated}/changelog @ONLY)
# The copyright file holds the licence's text as a paragraph of its own: every line indented by a
# space, an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
set(KESTROVA_LICENSE_TEXT " ${license_text}")
configure_file(${packaging}/debian/copyright.in ${generated}/copyright @ONLY)

# The manual page and the changelog go in compressed, without a time stamp (gzip -n).
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(file kestrova.1 changelog)
  add_custom_command(OUTPUT ${generated}/${file}.gz
                     COMMAND ${GZIP_PROGRAM} -9nc ${generated}/${file} > ${generated}/${file}.gz
                     DEPENDS ${generated}/${file}
                     COMMENT "Compressing ${file}")
endforeach()

# The icon's pictures are drawn from the one SVG the window and the tab bar show.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/images/logo_n.svg)
set(icon_pictures)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
  list(APPEND icon_pictures ${generated}/icons/${size}x${size}/apps/${KESTROVA_APP_ID}.png)
endforeach()
add_executable(kestrova_render_icons ${packaging}/icons/RenderIcons.cpp)
target_link_libraries(kestrova_render_icons PRIVATE Qt6::Gui Qt6::Svg)
add_custom_command(OUTPUT ${icon_pictures}
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                           $<TARGET_FILE:kestrova_render_icons> ${icon_svg} ${generated}/icons ${KESTROVA_APP_ID}
                           ${KESTROVA_ICON_SIZES}
                   DEPENDS kestrova_render_icons ${icon_svg}
                   COMMENT "Drawing the application's icon in its theme sizes")
add_custom_target(kestrova_desktop_files ALL DEPENDS ${icon_pictures} ${generated}/kestrova.1.gz ${generated}/changelog.gz)

install(FILES ${generated}/${KESTROVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Desktop)
install(FILES ${generated}/${KESTROVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Desktop)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
  install(FILES ${generated}/icons/${size}x${size}/apps/${KESTROVA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT Desktop)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KESTROVA_APP_ID}.svg COMPONENT Desktop)
install(FILES ${generated}/kestrova.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Desktop)
# Under the package's name, where Debian looks for them.
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrova
        COMPONENT Desktop)
# The rule belongs to the package, not to the administrator's /etc: udev reads <prefix>/lib/udev/rules.d
# for /usr and /usr/local alike (and a rule of the same name in /etc/udev/rules.d would override it).
install(FILES ${packaging}/udev/70-kestrova.rules DESTINATION lib/udev/rules.d COMPONENT Desktop)

# --- The Debian package (`make package`) -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KESTROVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings and firmware updates for USB conference devices")
# The long description (the summary above is its first line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kestrova is the companion application for the maker's USB conference devices:
webcams, conference and streaming cameras, speakerphones, headsets, USB audio
adapters and a mute button. While a device is plugged in, it shows a settings
page for it, reads and changes its settings, previews cameras and updates the
device's firmware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the libraries the binary and its module link (dpkg-shlibdeps), and the Qt
# plug-ins and media elements they load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | kwalletmanager")
set(CPACK_STRIP_FILES ON)
# The package's own maintainer scripts (udev reads the rule at once); they also keep CPack from adding
# ldconfig calls for the backends module, which lies in a folder of its own that ldconfig never reads.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/debian/postinst ${packaging}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The test of the installation packages the Desktop component alone (its files need no binary).
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME kestrova)
set(CPACK_DEBIAN_DESKTOP_FILE_NAME DEB-DEFAULT)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
