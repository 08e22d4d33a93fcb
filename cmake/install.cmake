# What `cmake --install` puts on a machine, and the Debian package built from it by
# `cpack -G DEB`. Only the four programs and their data: tests, benchmarks and fuzzers
# have no install rules, so a package made from a test build carries none of them.

include(GNUInstallDirs)

set(BELORA_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/belora")

# The GUI exists only when its folder was added.
foreach(program belora belora-cli belora-sim belora-modsim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()

if(TARGET belora)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/belora.desktop"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/belora.svg"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps")
endif()

# The plan service: belora-cli plan apply each night and after a start, as the package's user.
if(TARGET belora_plan)
  install(FILES
      "${PROJECT_SOURCE_DIR}/packaging/systemd/belora-plan.service"
      "${PROJECT_SOURCE_DIR}/packaging/systemd/belora-plan.timer"
    DESTINATION "lib/systemd/system")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/yillik-plan" DESTINATION "${BELORA_DOC_DIR}/examples")
endif()

install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${BELORA_DOC_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/architecture.md" DESTINATION "${BELORA_DOC_DIR}")
install(FILES
    "${PROJECT_SOURCE_DIR}/examples/okul-haftasi.zil"
    "${PROJECT_SOURCE_DIR}/examples/demo-firmware.bin"
  DESTINATION "${BELORA_DOC_DIR}/examples")

# ---- Debian package -------------------------------------------------------------------

set(BELORA_MAINTAINER "Belora maintainers <maintainers@belora.example>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${BELORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school and factory bells through networked relay controllers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information from a RelWithDebInfo build would make it some 25 times larger.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME belora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BELORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above becomes the first line; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Belora keeps a list of bell controllers, edits a weekly bell programme,
writes it to a controller and reads it back, rings bells by hand and sets
the controller's clock. It also finds and configures the network modules
and updates their firmware.

A year plan (weeks, holidays, special days) is applied to the controllers
every night by the belora-plan timer, and every change is kept in a journal.

The package holds the Qt program (belora), the command-line tool
(belora-cli) and two simulators (belora-sim, belora-modsim).")

find_program(BELORA_DPKG dpkg)
mark_as_advanced(BELORA_DPKG)
if(BELORA_DPKG)
  execute_process(COMMAND "${BELORA_DPKG}" --print-architecture
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
# Shared libraries come from dpkg-shlibdeps; setcap and Qt's Turkish dialogs are not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/postinst" "${PROJECT_SOURCE_DIR}/packaging/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
