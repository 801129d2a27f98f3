// SPDX-License-Identifier: GPL-2.0-or-later
// play_close NAME
// Asks the window called NAME to close, as a window manager's close button does
// (WM_DELETE_WINDOW), and waits up to 5 s for the window to ask to be iconified, which the game
// does on its way out. Exit 0 when both happened.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
Window Find(Display *display, Window window, const char *name) {
    char *title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = Find(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_close NAME\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "play_close: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window window = Find(display, root, argv[1]);
    if (!window) {
        std::fprintf(stderr, "play_close: no window \"%s\"\n", argv[1]);
        return 1;
    }
    // Iconify requests go to the root window as client messages.
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(deleteWindow);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == changeState &&
                event.xclient.window == window && event.xclient.data.l[0] == IconicState) {
                std::printf("iconify requested\n");
                XCloseDisplay(display);
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "play_close: the window never asked to be iconified\n");
    XCloseDisplay(display);
    return 1;
}
