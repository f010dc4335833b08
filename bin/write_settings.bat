@echo off
REM Writes temp.hex from the working folder (the editor's folder) into the
REM controller's EEPROM through a USBasp programmer; avrdude verifies it.
if not exist temp.hex (
    echo temp.hex not found in %CD%
    exit /b 1
)
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p -P usb -c usbasp -U eeprom:w:temp.hex:i
