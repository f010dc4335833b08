@echo off
setlocal
REM Writes temp.hex from the working folder (the editor's folder) into the
REM controller's EEPROM; avrdude verifies it. The programmer is a USBasp
REM unless BQ_PROGRAMMER holds other avrdude options.
if not defined BQ_PROGRAMMER set "BQ_PROGRAMMER=-c usbasp -P usb"
if not exist temp.hex (
    echo temp.hex not found in %CD%
    exit /b 1
)
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p %BQ_PROGRAMMER% -U eeprom:w:temp.hex:i
