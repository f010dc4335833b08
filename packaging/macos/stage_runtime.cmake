# Puts the program's own files into a bundle beside its program, where the
# program's folder finder looks: the pictures and the template in bin/, and
# avrdude with its configuration in avr/bin/ (both or neither: without them
# the editor runs the avrdude on PATH).
#   cmake -DPROGRAM_DIR=<name>.app/Contents/MacOS -DSOURCE_BIN=<source>/bin
#         [-DAVRDUDE=<avrdude> -DAVRDUDE_CONF=<avrdude.conf>] -P stage_runtime.cmake
# Run after every build of the bundle, and by the tests that check the layout.
foreach(required PROGRAM_DIR SOURCE_BIN)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stage_runtime.cmake needs -D${required}=...")
  endif()
endforeach()

# The Windows scripts are of no use where avrdude is run directly.
file(COPY "${SOURCE_BIN}/" DESTINATION "${PROGRAM_DIR}/bin" PATTERN "*.bat" EXCLUDE)

if(AVRDUDE AND AVRDUDE_CONF)
  foreach(file "${AVRDUDE}" "${AVRDUDE_CONF}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "stage_runtime.cmake: ${file} does not exist")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${PROGRAM_DIR}/avr/bin")
  # Copied under the names the editor looks for, with their permissions.
  file(COPY_FILE "${AVRDUDE}" "${PROGRAM_DIR}/avr/bin/avrdude")
  file(COPY_FILE "${AVRDUDE_CONF}" "${PROGRAM_DIR}/avr/bin/avrdude.conf")
  file(CHMOD "${PROGRAM_DIR}/avr/bin/avrdude" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
elseif(AVRDUDE OR AVRDUDE_CONF)
  message(FATAL_ERROR "stage_runtime.cmake: avrdude goes into the bundle with its configuration, or not at all")
endif()
