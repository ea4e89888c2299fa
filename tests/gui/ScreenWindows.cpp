// What another program shows on the test's display, read from the X server
// over a connection of its own (the toolkit's stays untouched). Kept apart
// from the tests: the X headers define words such as None and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gui/GuiTestSupport.h"

namespace {

// The one value of a window's property of 32-bit items, if it has one.
bool PropertyValue(Display* display, Window window, Atom property, Atom type, unsigned long& value) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format,
                                         &count, &after, &data) == Success &&
                      data && actualType == type && format == 32 && count == 1;
    if (read) value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return read;
}

bool IsShownDialogOf(Display* display, Window window, unsigned long pid, Atom pidAtom, Atom typeAtom,
                     Atom dialogAtom) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    unsigned long owner = 0;
    unsigned long type = 0;
    return PropertyValue(display, window, pidAtom, XA_CARDINAL, owner) && owner == pid &&
           PropertyValue(display, window, typeAtom, XA_ATOM, type) && type == dialogAtom;
}

} // namespace

bool ShowsDialogOnScreen(int pid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialogAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    bool shown = false;
    // The top-level windows, and one level below them for a window manager's
    // frames.
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* top = nullptr;
    unsigned int topCount = 0;
    if (XQueryTree(display, root, &root, &parent, &top, &topCount)) {
        for (unsigned int i = 0; i < topCount && !shown; ++i) {
            shown = IsShownDialogOf(display, top[i], static_cast<unsigned long>(pid), pidAtom, typeAtom, dialogAtom);
            Window* inner = nullptr;
            unsigned int innerCount = 0;
            Window innerRoot = 0;
            if (!shown && XQueryTree(display, top[i], &innerRoot, &parent, &inner, &innerCount))
                for (unsigned int k = 0; k < innerCount && !shown; ++k)
                    shown = IsShownDialogOf(display, inner[k], static_cast<unsigned long>(pid), pidAtom, typeAtom,
                                            dialogAtom);
            if (inner) XFree(inner);
        }
    }
    if (top) XFree(top);
    XCloseDisplay(display);
    return shown;
}
