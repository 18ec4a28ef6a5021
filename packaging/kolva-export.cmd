@echo off
rem kolva-export.cmd - exports the old shop database for the new program (kolvactl migrate --from-files).
rem
rem Run it on the old database server, or on a Windows PC with the SQL Server client tools (bcp, osql),
rem while nobody works with the old program:
rem
rem     kolva-export.cmd [SERVER] [FOLDER]
rem
rem SERVER   the SQL Server (default: this machine, ".")
rem FOLDER   where the files go (default: kolva_export beside this script)
rem
rem It signs in with your Windows login. For a SQL Server login set these first:
rem     set KOLVA_SQL_LOGIN=sa
rem     set KOLVA_SQL_PASSWORD=the password
rem
rem For every table of the database kolva_shu it writes three files:
rem     TABLE.txt   the rows   (bcp kolva_shu..TABLE out TABLE.txt -c -C 936)
rem     TABLE.fmt   the format (bcp kolva_shu..TABLE format nul -c -C 936 -f TABLE.fmt)
rem     TABLE.rows  how many rows the table had, so that a cut file is noticed
rem Copy the whole folder to the new computer and run there:
rem     kolvactl migrate --from-files FOLDER
rem or choose the folder in the program's maintenance menu (data migration).

setlocal EnableExtensions
set "SERVER=%~1"
if "%SERVER%"=="" set "SERVER=."
set "OUT=%~2"
if "%OUT%"=="" set "OUT=%~dp0kolva_export"
set "DB=kolva_shu"
set "FAILED="

if defined KOLVA_SQL_LOGIN goto sqllogin
set "BCPAUTH=-T"
set "OSQLAUTH=-E"
goto start
:sqllogin
set BCPAUTH=-U "%KOLVA_SQL_LOGIN%" -P "%KOLVA_SQL_PASSWORD%"
set OSQLAUTH=-U "%KOLVA_SQL_LOGIN%" -P "%KOLVA_SQL_PASSWORD%"

:start
where bcp >nul 2>nul || (echo bcp was not found: run this on the SQL Server or install its client tools. & exit /b 1)
if not exist "%OUT%" mkdir "%OUT%"
if not exist "%OUT%" (echo Cannot create the folder %OUT% & exit /b 1)
echo Exporting %DB% on %SERVER% into %OUT%

osql -S "%SERVER%" %OSQLAUTH% -d %DB% -h-1 -n -w 256 -Q "set nocount on select name from sysobjects where xtype = 'U' and name <> 'dtproperties' order by name" -o "%OUT%\tables.lst"
if errorlevel 1 (echo Cannot list the tables of %DB% on %SERVER%: see %OUT%\tables.lst & exit /b 1)

for /f "usebackq tokens=1" %%t in ("%OUT%\tables.lst") do call :table %%t

if defined FAILED (
  echo.
  echo Some tables could not be exported: see the .log files in %OUT%.
  exit /b 1
)
echo.
echo Done. Copy the folder %OUT% to the new computer.
exit /b 0

:table
set "T=%~1"
echo   %T%
bcp "%DB%..%T%" out "%OUT%\%T%.txt" -c -C 936 -S "%SERVER%" %BCPAUTH% > "%OUT%\%T%.log" 2>&1
if errorlevel 1 (set "FAILED=1" & echo     failed, see %T%.log & goto :eof)
bcp "%DB%..%T%" format nul -c -C 936 -f "%OUT%\%T%.fmt" -S "%SERVER%" %BCPAUTH% >> "%OUT%\%T%.log" 2>&1
if errorlevel 1 (set "FAILED=1" & echo     failed, see %T%.log & goto :eof)
osql -S "%SERVER%" %OSQLAUTH% -d %DB% -h-1 -n -Q "set nocount on select count(*) from [%T%]" -o "%OUT%\%T%.rows"
if errorlevel 1 (set "FAILED=1" & echo     cannot count its rows & goto :eof)
goto :eof
