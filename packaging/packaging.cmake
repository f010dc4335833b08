# Installed like a desktop program, and packaged for Debian with CPack:
#   cmake --install <build> --prefix <prefix>     make package
# The program finds its run-time folder at <prefix>/share/brisko-quarnel/bin
# (see src/transfer/runtime_folder.cpp).
include(GNUInstallDirs)

install(TARGETS brisko-quarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Windows scripts are not needed where avrdude is run directly.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/bin/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/brisko-quarnel/bin
  PATTERN "*.bat" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/brisko-quarnel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brisko-quarnel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisko-quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brisko Quarnel maintainers <maintainers@bq.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Settings editor for the Tavik MIDI foot controller")
set(CPACK_PACKAGE_DESCRIPTION "Edits the button assignments, pages, Pedrin and expression-pedal options and
global options of the Tavik MIDI foot controller, loads and saves them as
Intel HEX files, and reads them from and sends them to the controller
through avrdude and a USBasp programmer.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brisko-quarnel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# No debugging symbols in the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BQ_DOWNLOAD_URL}")
# The libraries the program links (Qt 6, the C++ run-time) as dpkg works them
# out from the binary, and what it runs and shows: avrdude, the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "avrdude, fonts-urw-base35")
include(CPack)
