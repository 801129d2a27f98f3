// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/x11/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace platform::x11 {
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

TFrameOffset FrameOffset(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display *display = info.info.x11.display;
    const ::Window client = info.info.x11.window;
    // The frame is the window's ancestor just below the root (the window itself where no
    // manager put one around it).
    ::Window frame = client, root = 0, parent = 0;
    for (;;) {
        ::Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        frame = parent;
    }
    if (frame == client)
        return {};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, frame, &attributes))
        return {};
    int clientX = 0, clientY = 0, frameX = 0, frameY = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, client, root, 0, 0, &clientX, &clientY, &child) ||
        !XTranslateCoordinates(display, frame, root, 0, 0, &frameX, &frameY, &child))
        return {};
    // The frame's corner is outside its own border; its inside begins past it.
    return {clientX - (frameX - attributes.border_width),
            clientY - (frameY - attributes.border_width)};
}
} // namespace platform::x11
