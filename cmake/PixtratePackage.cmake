# SPDX-License-Identifier: MIT
# The Debian packages, made by CPack from the install rules (scripts/package.sh
# runs it): `pixtrate`, the window, from the `window` component, and
# `pixtrate-cli` from the `cli` component, which links no Qt, so a build
# machine can have it without a desktop. Dependencies come from the binaries
# through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixtrate)
set(CPACK_PACKAGE_VENDOR "The Pixtrate developers")
set(CPACK_PACKAGE_CONTACT "${PIXTRATE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the machine that builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(PIXTRATE_GUI)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PIXTRATE_CREDIT_URL}")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME pixtrate-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_CLI_DESCRIPTION
  "convert pictures to C source for AVR firmware (command line)
pixtrate-cli turns a BMP, ICO, JPEG, JPEG 2000, PNG, TIFF or TGA picture
into a C byte array in AVR program memory (PROGMEM): the width, the height
and the picture packed one bit per pixel, for firmware that drives a
monochrome display. It resizes exactly as the Pixtrate window does and is
meant for build scripts; it needs no display.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME pixtrate)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION graphics)
# Qt loads its platform plugin at run time, so dpkg-shlibdeps cannot see it;
# libqt6gui6 only recommends it, and without it the window cannot open.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS pixtrate-cli)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
  "convert pictures to C source for AVR firmware
Pixtrate turns a BMP, ICO, JPEG, JPEG 2000, PNG, TIFF or TGA picture into a
C byte array in AVR program memory (PROGMEM): the width, the height and the
picture packed one bit per pixel, for firmware that drives a monochrome
display. Choose the output size, watch the zoomable black-and-white preview
next to the generated code, and save the code into the firmware tree.
.
The command-line companion is in the package pixtrate-cli.")

include(CPack)
