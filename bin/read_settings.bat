@echo off
setlocal
REM Reads the controller's EEPROM into temp.hex in the working folder (the
REM editor's folder). The programmer is a USBasp unless BQ_PROGRAMMER holds
REM other avrdude options, e.g. set BQ_PROGRAMMER=-c stk500v1 -P COM3 -b 19200
if not defined BQ_PROGRAMMER set "BQ_PROGRAMMER=-c usbasp -P usb"
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p %BQ_PROGRAMMER% -U eeprom:r:temp.hex:i
REM A blank line tells the editor, which waits for this file, that no
REM settings will come.
if errorlevel 1 echo.>>temp.hex
