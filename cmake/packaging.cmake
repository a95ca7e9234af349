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

listavo_gzip(${PROJECT_SOURCE_DIR}/docs/man/listavo-cli.1 ${listavo_pkg_bin}/listavo-cli.1.gz)
listavo_gzip(${listavo_pkg_src}/changelog ${listavo_pkg_bin}/changelog.gz)
if(TARGET listavo)
  listavo_gzip(${PROJECT_SOURCE_DIR}/docs/man/listavo.1 ${listavo_pkg_bin}/listavo.1.gz)
endif()
add_custom_target(package_files ALL DEPENDS ${listavo_compressed})

install(FILES ${listavo_pkg_bin}/listavo-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/cli/listavo-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME listavo-cli COMPONENT cli)
install(FILES ${listavo_pkg_src}/copyright ${listavo_pkg_bin}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listavo-cli COMPONENT cli)
set(listavo_components cli)
if(TARGET listavo)
  install(FILES ${listavo_pkg_bin}/listavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/io.github.listavo.listavo.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  install(FILES ${listavo_pkg_src}/copyright ${listavo_pkg_bin}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listavo COMPONENT window)
  list(APPEND listavo_components window)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME listavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Listavo developers")
set(CPACK_PACKAGE_CONTACT "Listavo developers <${LISTAVO_AUTHOR_MAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${listavo_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LISTAVO_DOWNLOAD_URL})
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
