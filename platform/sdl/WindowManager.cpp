// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/WindowManager.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace platform::sdl {
namespace {
// The window a property of type WINDOW names, or 0.
::Window WindowProperty(Display *display, ::Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<::Window>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return named;
}

// A window manager that went away may leave its announcement naming a window that is gone:
// asking that window then is an error, which must not end the program.
int IgnoreError(Display *, XErrorEvent *) {
    return 0;
}

bool AnnouncedOnRoot() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window named = WindowProperty(display, DefaultRootWindow(display), check);
    bool announced = false;
    if (named) {
        XSync(display, False);
        auto *previous = XSetErrorHandler(IgnoreError);
        announced = WindowProperty(display, named, check) == named;
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
    return announced;
}
} // namespace

bool WindowManagerRuns() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    if (std::strcmp(driver, "wayland") == 0)
        return true;
    return std::strcmp(driver, "x11") == 0 && AnnouncedOnRoot();
}
} // namespace platform::sdl
