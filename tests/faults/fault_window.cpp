// SPDX-License-Identifier: GPL-2.0-or-later
// fault_window NAME: a small window of our own, called NAME, at the top-left corner of the
// screen, open until the program is ended. Focusing it takes the focus from the game.
#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fault_window NAME\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "fault_window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // Below the sky the play checks look at, so that it hides nothing they read.
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 300, 40, 40, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, argv[1]);
    XMapWindow(display, window);
    XFlush(display);
    for (;;)
        pause();
}
