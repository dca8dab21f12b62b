#include "platform/WindowIdentity.h"

#if defined(__linux__)
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <string>
#endif

void markWindowIdentity() {
#if defined(__linux__)
    // GLUT keeps its X connection and window to itself; the current GL
    // context names both.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return;
    }
    // XSetClassHint takes non-const strings; it only reads them.
    std::string instance = windowInstanceName;
    std::string className = windowClassName;
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = className.data();
    XSetClassHint(display, window, &hint);

    // _NET_WM_PID is a CARDINAL, which Xlib passes as a long whatever its
    // size on the wire.
    const long pid = static_cast<long>(getpid());
    const Atom pidProperty = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, pidProperty, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);
#endif
}
