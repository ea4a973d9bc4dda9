# SPDX-License-Identifier: MIT
# The Debian packages, made by CPack from the install rules (scripts/package.sh
# runs it): `pixtrate`, the window, from the `window` component, and
# `pixtrate-cli` from the `cli` component, which links no Qt, so a build
# machine can have it without a desktop. Dependencies come from the binaries
# through dpkg-shlibdeps, and those on the image libraries, which the
# programs open only when a picture needs one (input/shared_library.h), from
# the libraries' own shlibs entries, as dpkg-shlibdeps would take them.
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

# The shlibs entry of each library file the input library opens: for
# libjpeg.so.62, the line "libjpeg 62 <dependency>" of the package that
# holds the file. Empty where dpkg is not at hand.
function(pixtrate_opened_library_depends var)
  set(depends)
  find_program(DPKG_QUERY dpkg-query)
  foreach(file IN LISTS PIXTRATE_OPENED_LIBRARIES)
    if(NOT DPKG_QUERY)
      break()
    endif()
    file(REAL_PATH ${file} real)
    execute_process(COMMAND ${DPKG_QUERY} --search ${real}
      OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file}
      OUTPUT_VARIABLE dump)
    string(REGEX MATCH "SONAME +([^\n]+)[.]so[.]([^\n]+)" soname "${dump}")
    set(name ${CMAKE_MATCH_1})
    set(version ${CMAKE_MATCH_2})
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:]+(:[^:]+)?): ")
      message(WARNING "no package holds ${real}: its dependency is left out")
      continue()
    endif()
    execute_process(COMMAND ${DPKG_QUERY} --control-show ${CMAKE_MATCH_1} shlibs
      OUTPUT_VARIABLE shlibs ERROR_QUIET)
    if(NOT shlibs MATCHES "(^|\n)${name} ${version} ([^\n]+)")
      message(WARNING "no shlibs entry for ${name} ${version}: its dependency is left out")
      continue()
    endif()
    list(APPEND depends "${CMAKE_MATCH_2}")
  endforeach()
  list(JOIN depends ", " depends)
  set(${var} "${depends}" PARENT_SCOPE)
endfunction()
pixtrate_opened_library_depends(PIXTRATE_OPENED_DEPENDS)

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
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${PIXTRATE_OPENED_DEPENDS}")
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
if(PIXTRATE_OPENED_DEPENDS)
  string(APPEND CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    ", ${PIXTRATE_OPENED_DEPENDS}")
endif()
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
