#pragma once

// What opening a file in text mode ("rt") does to its bytes on this
// platform. Where text mode ends the input at a Ctrl-Z byte (Windows), the
// readers end it there themselves rather than trust every way of reading to
// stop at it: the C runtime's fread may go on past it where fgets stops.
#if defined(_WIN32)
inline constexpr bool textModeEndsAtCtrlZ = true;
#else
inline constexpr bool textModeEndsAtCtrlZ = false;
#endif

inline constexpr char ctrlZ = '\x1A';
