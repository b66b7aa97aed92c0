# Linux packages: the .deb (cpack -G DEB from the build folder) and the portable ZIP
# (target portable-zip), which is also the update package the client installs itself.
if(NOT (UNIX AND NOT APPLE))
  return()
endif()

set(TIVORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# Debian wants the copyright, a compressed changelog and a manual page. Only the .deb
# installs them (component DebianDocs): a plain `cmake --install` leaves them out.
set(tivora_package_docs "")
foreach(doc changelog tivora.1)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${TIVORA_PACKAGING_DIR}/${doc} ${gz}
    DEPENDS ${TIVORA_PACKAGING_DIR}/${doc}
    VERBATIM)
  list(APPEND tivora_package_docs ${gz})
endforeach()
add_custom_target(tivora_package_docs ALL DEPENDS ${tivora_package_docs})
install(FILES ${TIVORA_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tivora COMPONENT DebianDocs EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tivora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT DebianDocs EXCLUDE_FROM_ALL)

execute_process(COMMAND dpkg-parsechangelog -l ${TIVORA_PACKAGING_DIR}/changelog -S Version
                OUTPUT_VARIABLE tivora_changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(tivora_changelog_version AND NOT tivora_changelog_version STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/changelog starts at ${tivora_changelog_version}, the project is "
                  "${PROJECT_VERSION}: add an entry before building a .deb")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tivora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tivora")
set(CPACK_PACKAGE_CONTACT "Tivora developers <desktop@tivora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for organizers of the Tivora ticketing service")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tivora.app")
# CPack puts the summary first and indents this text as the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tivora lets event organizers and their staff run their events on the Tivora
ticketing service: create and edit events, follow orders and sales, check
tickets in at the door with a camera scanner that keeps working offline,
and manage payments, the team and support.

The package registers the client as the handler of tivora: links. Updates
come through the package manager.")
# Shared libraries are found by dpkg-shlibdeps; what Qt loads at run time (QML modules,
# the SQLite driver, the media back end) has to be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qtmultimedia, libqt6sql6-sqlite, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good"
)
# Opening addresses in the browser, and somewhere to keep the session's token.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gnome-keyring | kwalletmanager")

# Only what belongs in the package: the program, its launcher entry and icons, the Debian
# documents. The component that registers the link handler for the installing user runs
# `xdg-mime` outside the staging folder, so it is never part of the package; Debian's
# desktop-file-utils and hicolor triggers update the system's caches instead.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Tivora;Runtime;/;${CMAKE_BINARY_DIR};Tivora;DebianDocs;/")

include(CPack)

# The portable ZIP: tivora-<version>-linux-<arch>.zip in <build>/packages, made by a script
# the package test calls too.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" tivora_arch)
if(tivora_arch STREQUAL "amd64")
  set(tivora_arch x86_64)
endif()
set(TIVORA_PORTABLE_ZIP_COMMAND
    bash ${TIVORA_PACKAGING_DIR}/portable-zip.sh
    --exe $<TARGET_FILE:tivora>
    --strip ${CMAKE_STRIP}
    --icons ${CMAKE_BINARY_DIR}/host/icons
    --svg ${CMAKE_SOURCE_DIR}/host/icons/tivora.svg
    --desktop ${CMAKE_SOURCE_DIR}/host/tivora.desktop
    --install-script ${TIVORA_PACKAGING_DIR}/install.sh
    --name tivora-${PROJECT_VERSION}-linux-${tivora_arch})
add_custom_target(
  portable-zip
  COMMAND ${TIVORA_PORTABLE_ZIP_COMMAND} --out ${CMAKE_BINARY_DIR}/packages
  DEPENDS ${TIVORA_PACKAGING_DIR}/portable-zip.sh ${TIVORA_PACKAGING_DIR}/install.sh
  COMMENT "Portable ZIP in ${CMAKE_BINARY_DIR}/packages"
  VERBATIM)
add_dependencies(portable-zip tivora)
