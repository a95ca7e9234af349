# The Debian packages: `bash scripts/package.sh` (or `cpack -G DEB` in the build
# tree) makes, in the build folder,
#   listavo-cli_<version>_amd64.deb  the converter, its manual page and bash
#                                    completion; no toolkit
#   listavo_<version>_amd64.deb      the window with its menu entry, file type,
#                                    icon, AppStream data and manual page;
#                                    depends on listavo-cli
# Both carry the licences and the changelog. Installs into /usr.

include(GNUInstallDirs)

set(listavo_pkg_src ${PROJECT_SOURCE_DIR}/packaging/debian)
set(listavo_pkg_bin ${PROJECT_BINARY_DIR}/packaging)

# Debian wants manual pages and changelogs compressed, without a time stamp so
# that two builds give the same bytes.
find_program(LISTAVO_GZIP gzip REQUIRED)
set(listavo_compressed)
function(listavo_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${listavo_pkg_bin}
    COMMAND ${LISTAVO_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(listavo_compressed ${listavo_compressed} ${output} PARENT_SCOPE)
endfunction()

# Debian asks for a maintainer's mail address. Without a configured one the
# package names whoever builds it, as dpkg's own tools do, never a made-up one.
set(LISTAVO_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, NAME <MAIL> (empty: the author's mail, else DEBEMAIL, else the builder)")
if(LISTAVO_PACKAGE_MAINTAINER)
  set(listavo_maintainer "${LISTAVO_PACKAGE_MAINTAINER}")
elseif(LISTAVO_AUTHOR_MAIL)
  set(listavo_maintainer "Listavo developers <${LISTAVO_AUTHOR_MAIL}>")
elseif(DEFINED ENV{DEBEMAIL})
  set(listavo_maintainer_name "$ENV{DEBFULLNAME}")
  if(NOT listavo_maintainer_name)
    set(listavo_maintainer_name "Listavo developers")
  endif()
  set(listavo_maintainer "${listavo_maintainer_name} <$ENV{DEBEMAIL}>")
else()
  cmake_host_system_information(RESULT listavo_host QUERY FQDN)
  set(listavo_user "$ENV{USER}")
  # Debian refuses root as a contact: a build as root names the project instead.
  if(NOT listavo_user OR listavo_user STREQUAL "root")
    set(listavo_user listavo)
  endif()
  # A host name that is no mail domain (a bare "vm", a ".local" network) gets
  # the reserved ".invalid": it says plainly that there is no address.
  if(NOT listavo_host MATCHES "\\." OR listavo_host MATCHES "\\.(local|localdomain|lan|home|internal)$")
    set(listavo_host "${listavo_host}.invalid")
  endif()
  set(listavo_maintainer "Listavo developers <${listavo_user}@${listavo_host}>")
endif()
set(LISTAVO_UPSTREAM_FIELDS "")
if(LISTAVO_AUTHOR_MAIL)
  string(APPEND LISTAVO_UPSTREAM_FIELDS "Upstream-Contact: Listavo developers <${LISTAVO_AUTHOR_MAIL}>\n")
endif()
if(LISTAVO_DOWNLOAD_URL)
  string(APPEND LISTAVO_UPSTREAM_FIELDS "Source: ${LISTAVO_DOWNLOAD_URL}\n")
endif()
# The AppStream data names a home page and its screenshot only when there is one.
set(LISTAVO_METAINFO_HOMEPAGE "")
set(LISTAVO_METAINFO_SCREENSHOTS "")
if(LISTAVO_DOWNLOAD_URL)
  set(LISTAVO_METAINFO_HOMEPAGE "  <url type=\"homepage\">${LISTAVO_DOWNLOAD_URL}</url>\n")
  set(LISTAVO_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The window with the built-in sample program</caption>
      <image>${LISTAVO_DOWNLOAD_URL}screenshot.png</image>
    </screenshot>
  </screenshots>\n")
endif()
set(listavo_metainfo ${listavo_pkg_bin}/io.github.listavo.listavo.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/app/desktop/io.github.listavo.listavo.metainfo.xml.in ${listavo_metainfo} @ONLY)
set(LISTAVO_CHANGELOG_MAINTAINER "${listavo_maintainer}")
configure_file(${listavo_pkg_src}/changelog.in ${listavo_pkg_bin}/changelog @ONLY)
configure_file(${listavo_pkg_src}/copyright.in ${listavo_pkg_bin}/copyright @ONLY)

listavo_gzip(${PROJECT_SOURCE_DIR}/docs/man/listavo-cli.1 ${listavo_pkg_bin}/listavo-cli.1.gz)
listavo_gzip(${listavo_pkg_bin}/changelog ${listavo_pkg_bin}/changelog.gz)
if(TARGET listavo)
  listavo_gzip(${PROJECT_SOURCE_DIR}/docs/man/listavo.1 ${listavo_pkg_bin}/listavo.1.gz)
endif()
add_custom_target(package_files ALL DEPENDS ${listavo_compressed})

install(FILES ${listavo_pkg_bin}/listavo-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/cli/listavo-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME listavo-cli COMPONENT cli)
install(FILES ${listavo_pkg_bin}/copyright ${listavo_pkg_bin}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listavo-cli COMPONENT cli)
set(listavo_components cli)
if(TARGET listavo)
  install(FILES ${listavo_pkg_bin}/listavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES ${listavo_metainfo}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  install(FILES ${listavo_pkg_bin}/copyright ${listavo_pkg_bin}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listavo COMPONENT window)
  list(APPEND listavo_components window)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME listavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Listavo developers")
set(CPACK_PACKAGE_CONTACT "${listavo_maintainer}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${listavo_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(LISTAVO_DOWNLOAD_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LISTAVO_DOWNLOAD_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME listavo-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME listavo)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION graphics)
# Computed library dependencies are added to these.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "listavo-cli (= ${PROJECT_VERSION})")
# The window opens a written page with xdg-open; without it that box does nothing.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS xdg-utils)

# CPack indents these lines and marks the blank ones for the control file.
set(listavo_pkg_about "Listavo turns a tokenized Commodore Plus/4 BASIC 3.5 program (a .prg file)
into one HTML page that shows the listing in its own PETSCII web font, so
that graphics and control characters inside strings look as they do on the
machine's screen. Line numbers that are jump targets become links, and
keywords, strings and remarks can be coloured.")
set(CPACK_COMPONENT_CLI_DESCRIPTION "Commodore Plus/4 BASIC listings as web pages (converter)
${listavo_pkg_about}

This package holds the command-line converter, listavo-cli, for batch and
headless use. It also publishes disk and tape images and turns programs into
plain-text listings and back.")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "Commodore Plus/4 BASIC listings as web pages (desktop window)
${listavo_pkg_about}

This package holds the desktop window, listavo, with a preview of the
listing and eleven options; the converter comes with listavo-cli.")

include(CPack)
