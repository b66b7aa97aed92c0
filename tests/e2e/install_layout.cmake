# Installs the build into a scratch root (DESTDIR keeps the machine's own menus and mime
# settings untouched) and checks where the launcher entry and the application icon land.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
  RESULT_VARIABLE result
  OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()

set(share "${WORK_DIR}/usr/share")
file(STRINGS "${share}/applications/tivora.desktop" icon_lines REGEX "^Icon=")
if(NOT icon_lines STREQUAL "Icon=tivora")
  message(FATAL_ERROR "the launcher entry names the icon '${icon_lines}', not 'Icon=tivora'")
endif()
foreach(icon 32x32/apps/tivora.png 128x128/apps/tivora.png 256x256/apps/tivora.png scalable/apps/tivora.svg)
  if(NOT EXISTS "${share}/icons/hicolor/${icon}")
    message(FATAL_ERROR "not installed: share/icons/hicolor/${icon}")
  endif()
endforeach()
