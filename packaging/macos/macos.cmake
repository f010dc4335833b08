# macOS: the bundle "Brisko Quarnel.app". Its Info.plist and icon are made
# on every system, so their tests run where the bundle cannot be built; the
# bundle itself is made on a Mac only (docs/platforms.md).
set(BQ_BUNDLE_NAME "Brisko Quarnel")
set(BQ_BUNDLE_EXECUTABLE "Brisko Quarnel")
set(BQ_BUNDLE_IDENTIFIER "example.bq.brisko-quarnel" CACHE STRING "The macOS bundle identifier")
set(BQ_BUNDLE_ICON "brisko-quarnel")
# Qt 6.4's oldest macOS.
set(BQ_BUNDLE_MINIMUM_MACOS "10.14")
set(BQ_INFO_PLIST ${CMAKE_BINARY_DIR}/macos/Info.plist)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Info.plist.in ${BQ_INFO_PLIST} @ONLY)

# The icon, drawn by tools/assets in the sizes of the desktop icon theme; the
# largest is scaled to the sizes macOS asks for beyond it.
set(BQ_ICON_PICTURES
  ${CMAKE_SOURCE_DIR}/packaging/icons/128x128/apps/brisko-quarnel.png
  ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/apps/brisko-quarnel.png)
# Small, and built everywhere so its test has it.
add_executable(make_icns ${CMAKE_SOURCE_DIR}/tools/make_icns.cpp)
target_link_libraries(make_icns PRIVATE Qt6::Gui)
set_target_properties(make_icns PROPERTIES AUTOMOC OFF)

if(NOT APPLE)
  return()
endif()

set(BQ_ICNS ${CMAKE_BINARY_DIR}/macos/${BQ_BUNDLE_ICON}.icns)
add_custom_command(OUTPUT ${BQ_ICNS}
  COMMAND make_icns ${BQ_ICNS} ${BQ_ICON_PICTURES}
  DEPENDS make_icns ${BQ_ICON_PICTURES}
  COMMENT "Making the bundle's icon"
  VERBATIM)
set_source_files_properties(${BQ_ICNS} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
target_sources(brisko-quarnel PRIVATE ${BQ_ICNS})
set_target_properties(brisko-quarnel PROPERTIES
  MACOSX_BUNDLE ON
  OUTPUT_NAME ${BQ_BUNDLE_EXECUTABLE}
  MACOSX_BUNDLE_INFO_PLIST ${BQ_INFO_PLIST})

# avrdude and its configuration go beside the program in the bundle,
# Contents/MacOS/avr/bin/, where the editor looks first (Homebrew's avrdude
# by default; its libraries are gathered by macdeployqt -executable=...).
find_program(BQ_MACOS_AVRDUDE avrdude DOC "The avrdude put into the bundle")
set(BQ_MACOS_AVRDUDE_CONF "" CACHE FILEPATH "Its avrdude.conf; by default <prefix>/etc/avrdude.conf beside it")
set(bq_avrdude_conf "${BQ_MACOS_AVRDUDE_CONF}")
if(BQ_MACOS_AVRDUDE AND NOT bq_avrdude_conf)
  get_filename_component(bq_avrdude_prefix "${BQ_MACOS_AVRDUDE}/../.." ABSOLUTE)
  set(bq_avrdude_conf "${bq_avrdude_prefix}/etc/avrdude.conf")
endif()
if(NOT BQ_MACOS_AVRDUDE OR NOT EXISTS "${bq_avrdude_conf}")
  message(WARNING "No avrdude with its avrdude.conf for the bundle: the editor will run the avrdude on PATH")
  set(BQ_MACOS_AVRDUDE "")
  set(bq_avrdude_conf "")
endif()
add_custom_command(TARGET brisko-quarnel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPROGRAM_DIR=$<TARGET_FILE_DIR:brisko-quarnel> -DSOURCE_BIN=${CMAKE_SOURCE_DIR}/bin
    -DAVRDUDE=${BQ_MACOS_AVRDUDE} -DAVRDUDE_CONF=${bq_avrdude_conf}
    -P ${CMAKE_CURRENT_LIST_DIR}/stage_runtime.cmake
  COMMENT "Putting bin/ and avr/bin/ into the bundle"
  VERBATIM)
install(TARGETS brisko-quarnel BUNDLE DESTINATION .)

# MIDI: RtMidi talks to CoreMIDI on macOS (Homebrew's rtmidi is built so).
# Linked here once the editor has its MIDI library.
if(TARGET bq_midi)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BQ_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
  target_link_libraries(bq_midi PRIVATE PkgConfig::BQ_RTMIDI
    "-framework CoreMIDI" "-framework CoreAudio" "-framework CoreFoundation")
endif()
