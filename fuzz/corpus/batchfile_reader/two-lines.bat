@echo off
Parchwise --o="first" --v=0 
rem PARCHWISE task
Parchwise --o="second" 
pause
