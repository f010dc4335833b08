@echo off
setlocal
REM Flashes the firmware file STEM.hex. The programmer is a USBasp unless
REM BQ_PROGRAMMER holds other avrdude options.
REM Argument 1: the stem. The file is looked up in the working folder (the
REM editor's folder), nowhere else.
REM Argument 2 (optional): a file that first receives the controller's EEPROM.
REM Writing flash erases the whole chip, settings included, so nothing is
REM flashed when that backup fails.
if not defined BQ_PROGRAMMER set "BQ_PROGRAMMER=-c usbasp -P usb"
if "%~1"=="" goto no_stem
if not exist "%~1.hex" goto no_file
if "%~2"=="" goto flash
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p %BQ_PROGRAMMER% -U "eeprom:r:%~2:i"
if errorlevel 1 goto no_backup
echo Settings saved to "%~2"
:flash
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p %BQ_PROGRAMMER% -U "flash:w:%~1.hex:i"
exit /b %errorlevel%

:no_stem
echo No firmware file given.
exit /b 1

:no_file
echo "%~1.hex" was not found in %CD%
echo Put the firmware file in the editor's folder.
exit /b 1

:no_backup
echo The settings could not be saved, so the firmware was not written.
exit /b 1
