# What `cmake --install` lays out under the prefix, and the Debian package CPack makes of it.
#   bin/folioset, bin/folioset-cli
#   share/folioset/            the pointer files the window reads at run time
#   share/applications/        the desktop entry
#   share/icons/hicolor/       the icon
#   share/metainfo/            the AppStream description
#   share/man/man1/            the manual pages of folioset-cli and folioset
#   share/doc/folioset/        the licence, as copyright, and NEWS, as changelog.gz
#   share/lintian/overrides/   the tags lintian need not report, each with its reason
install(TARGETS folioset-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages are installed compressed, as Debian's tools expect them.
find_program(FOLIOSET_GZIP gzip REQUIRED)
set(man_pages)
set(pages folioset-cli)
if(TARGET folioset)
    list(APPEND pages folioset)
endif()
foreach(page IN LISTS pages)
    set(compressed ${PROJECT_BINARY_DIR}/${page}.1.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${FOLIOSET_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/${page}.1 > ${compressed}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1)
    list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(folioset_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioset RENAME copyright)

# The project has no mail address of its own: the reserved .invalid domain says so plainly instead
# of passing for one. Whoever builds a package to hand on names themselves here.
set(FOLIOSET_PACKAGE_MAINTAINER "The Folioset developers <maintainers@folioset.invalid>"
    CACHE STRING "The Maintainer field of the Debian package and the signature of its changelog")

# NEWS, in the form of a Debian changelog, as Debian's tools look for it.
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS
            -DOUTPUT=${PROJECT_BINARY_DIR}/changelog
            "-DMAINTAINER=${FOLIOSET_PACKAGE_MAINTAINER}"
            -P ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
    COMMAND ${FOLIOSET_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
    VERBATIM)
add_custom_target(folioset_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folioset)

# lintian reports the programs' search path for libraries; the override says why it stays, and
# lintian shows that reason with the override.
set(lintian_overrides
    "# The programs link LibreOffice's UNO runtime (libuno_cppu, libuno_sal,\n"
    "# libuno_cppuhelpergcc3), which works only from LibreOffice's program folder:\n"
    "# loaded through the links in /usr/lib/<triplet>, those libraries look for\n"
    "# theirs (libreglo, libunoidllo) beside the links and the programs do not start.\n")
foreach(program IN ITEMS folioset folioset-cli)
    if(TARGET ${program})
        list(APPEND lintian_overrides "folioset: custom-library-search-path RUNPATH "
             "${FOLIOSET_URE_PROGRAM_DIR} [usr/bin/${program}]\n")
    endif()
endforeach()
string(CONCAT lintian_overrides ${lintian_overrides})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/lintian-overrides CONTENT "${lintian_overrides}")
install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME folioset)

if(TARGET folioset)
    install(TARGETS folioset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/HAND-M.CUR ${PROJECT_SOURCE_DIR}/resources/drag.ico
        DESTINATION ${CMAKE_INSTALL_DATADIR}/folioset)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.folioset.folioset.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/folioset.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.folioset.folioset.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folioset)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Folioset developers")
set(CPACK_PACKAGE_CONTACT "${FOLIOSET_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "puts page headers and footers into many Word documents at once")
set(CPACK_PACKAGE_DESCRIPTION
    "Folioset appends text to, replaces, or copies from another document\n\
the page header and footer of every Word document in a list, in a Qt\n\
window (folioset) or from a terminal (folioset-cli). Each document is\n\
written over its own file, replaced whole or not at all.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the font the window is laid out for is not a library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Word 97-2003, RTF and OpenDocument documents go through it; .docx documents never need it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer")
include(CPack)
