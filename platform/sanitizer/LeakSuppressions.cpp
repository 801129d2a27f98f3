// SPDX-License-Identifier: GPL-2.0-or-later
// LeakSanitizer's built-in suppressions for the sanitizer build of every program that links
// the platform (see platform/CMakeLists.txt): allocations that a system library keeps until the
// process ends, which LeakSanitizer would report at every exit and so turn each exit status
// into 1. Suppressed by library only, never by a function of ours; tests/memcheck/lsan.supp
// holds the same list for tests/memcheck/leak_round.sh.
//
// D-Bus: SDL's video start-up opens a session bus connection (screen saver inhibition, input
// method) through libdbus-1; at the quit SDL closes it but never calls dbus_shutdown(), so
// libdbus-1 keeps its connection data (1032 bytes, every frame libdbus-1's) to the end.
//
// GLib: Debian 13's FluidSynth (2.4) leaves blocks of GLib's own allocation (g_malloc0, twelve
// of 120 bytes and what they hold) at the exit of every program that made a synthesizer; the
// stacks end in libglib-2.0 (built without frame pointers), and Debian 12's FluidSynth 2.3 leaves
// none with the same calls of ours.
//
// Mesa's GLX under Debian 13 (libGLX_mesa): the context made to ask whether the graphics are
// accelerated leaves its blocks (one of 604 bytes and what it holds) at the exit; every frame is
// libGLX_mesa's own.
//
// The other system library that looked leaky, Mesa's software driver (swrast_dri.so: two blocks
// of 56 bytes held by its globals), is not suppressed: it is kept loaded to the exit instead
// (platform/posix/LeakCheck.h), so LeakSanitizer still sees what holds the blocks. Unloaded, its
// blocks showed as indirect leaks with no frame that could be named.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_options();

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libGLX_mesa.so\n";
}

// The table of suppressions used is not printed at the exit: a game run as a player runs it says
// nothing of them (LSAN_OPTIONS=print_suppressions=1 shows it, as leak_round.sh does).
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}
