#pragma once

// The names a desktop knows the program's window by: the window class
// (X11's WM_CLASS, "instance", "class"), which must equal the desktop
// entry's StartupWMClass for a dock or task bar to tie the window to its
// menu entry and icon.
constexpr const char* windowInstanceName = "plovin";
constexpr const char* windowClassName = "Plovin";

// Marks the current GL context's window with the class names above and the
// process id (_NET_WM_PID), so that the desktop can tell whose it is. Called
// once, right after the window is created and its context made current. On
// X11 (Linux) only; elsewhere, and without a current X window, it does
// nothing.
void markWindowIdentity();
