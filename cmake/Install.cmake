# Where the programs and their files go when installed (the Filesystem
# Hierarchy Standard through GNUInstallDirs), and the Debian package made of
# them. Every program's rules are here, so a program joins as soon as its
# target exists.
set(tagpress_programs "")
foreach(program tagpress versionpull bcgen tagpress-batch)
  if(TARGET ${program})
    list(APPEND tagpress_programs ${program})
  endif()
endforeach()
if(NOT tagpress_programs)
  return()
endif()

install(TARGETS ${tagpress_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data folder is also how an installed program knows it is installed
# (platform/qtcore/ProgramFolder.cpp); it holds the sample label template.
install(FILES ${PROJECT_SOURCE_DIR}/demo/EN/barcodeqr.fr3 DESTINATION ${CMAKE_INSTALL_DATADIR}/tagpress/EN)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Files made at build time: manual pages compressed as Debian has them, and
# the completion scripts each program writes from its own option table.
set(generated_files "")
foreach(program bcgen tagpress-batch)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(page ${PROJECT_SOURCE_DIR}/tools/${program}/${program}.1)
  set(page_gz ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c '${page}' > '${page_gz}'"
    DEPENDS ${page} VERBATIM)
  install(FILES ${page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(script ${PROJECT_BINARY_DIR}/completion/${program})
  add_custom_command(OUTPUT ${script}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/completion
    COMMAND sh -c "ASAN_OPTIONS=detect_leaks=0 '$<TARGET_FILE:${program}>' --bash-completion > '${script}'"
    DEPENDS ${program} VERBATIM)
  install(FILES ${script} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  list(APPEND generated_files ${page_gz} ${script})
endforeach()
add_custom_target(install-files ALL DEPENDS ${generated_files})

# Menu entries and icons for the two programs with a window.
foreach(program tagpress versionpull)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/desktop/${program}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endforeach()

# The Debian package: scripts/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagpress)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tagpress maintainers <maintainers@tagpress.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "barcode label printing for the stock room of an ERP installation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tagpress prints barcode labels from the ERP's item list with a barcode engine\n"
  "of its own (25 linear symbologies, QR Code, PDF417, Data Matrix ECC 200).\n"
  "It brings the label program, tagpress-batch (the label run without a\n"
  "window), bcgen (barcodes on the command line) and versionpull (the ERP\n"
  "updater).")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened on first use (mail, printing, encrypted templates, XLSX export, verifying
# what will print), so shlibdeps cannot see them; the computed dependencies
# are added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libssl3, libxlsxwriter4, libzbar0, libdmtx0b, libcups2")
# Templates name Windows fonts, which Liberation stands in for; a database
# path without a host needs the embedded Firebird engine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-wine")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
