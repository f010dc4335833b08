@echo off
REM Reads the controller's EEPROM into temp.hex in the working folder (the
REM editor's folder), through a USBasp programmer.
avr\bin\avrdude.exe -C avr\bin\avrdude.conf -p m1284p -P usb -c usbasp -U eeprom:r:temp.hex:i
