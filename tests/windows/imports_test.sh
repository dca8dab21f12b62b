#!/usr/bin/env bash
# The Windows program links freeglut, the C++ runtime, libgcc and winpthread
# in statically, so it imports only DLLs that every Windows has. Lists its
# imports with objdump and fails on any DLL outside that list.
# Usage: imports_test.sh <objdump> <plovin.exe>
set -euo pipefail
objdump=$1
exe=$2

# Windows' own DLLs: the kernel, windows and drawing, OpenGL and GLU, the
# C runtime, the system's random source (bcrypt, BCryptGenRandom, in every
# Windows since Vista: the reader's pass summary key), and for freeglut the
# timers and joystick (winmm) and the registry (advapi32, where it reads
# joystick and dial box settings).
allowed=(kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll msvcrt.dll bcrypt.dll
    winmm.dll advapi32.dll)

mapfile -t imports < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr '[:upper:]' '[:lower:]' | sort -u)
((${#imports[@]} > 0)) || {
    echo "FAIL: objdump listed no imported DLL of $exe" >&2
    exit 1
}
echo "imports: ${imports[*]}"
status=0
for dll in "${imports[@]}"; do
    if [[ " ${allowed[*]} " != *" $dll "* ]]; then
        echo "FAIL: $exe imports $dll, which Windows does not ship" >&2
        status=1
    fi
done
# opengl32 must be among them: the program draws through the system's OpenGL.
[[ " ${imports[*]} " == *" opengl32.dll "* ]] || {
    echo "FAIL: $exe does not import opengl32.dll" >&2
    status=1
}
exit "$status"
