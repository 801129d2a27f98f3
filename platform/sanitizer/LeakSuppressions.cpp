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
// ALSA (libasound): under Debian testing's SDL 2 interface over SDL 3, opening the audio output
// has SDL 3 list ALSA's devices (snd_device_name_hint), and ALSA keeps blocks of its own from
// that list (80 and 79 bytes, every frame below ALSA's) to the exit, on every machine, sound card
// or not. ALSA calls no code of ours, so nothing of ours can hide behind it.
//
// SDL 3 (libSDL3), under Debian testing's SDL 2 interface over it: the error box asked for where
// no display can be reached (the game's one line when it cannot start) leaves a block of 2 bytes
// of SDL 3's own. A block of ours made through SDL and never given back still shows on Debian 12
// and 13, where SDL 2 is SDL 2 itself and nothing of it is suppressed.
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
           "leak:libGLX_mesa.so\n"
           "leak:libasound.so\n"
           "leak:libSDL3.so\n";
}

// The table of suppressions used is not printed at the exit: a game run as a player runs it says
// nothing of them (LSAN_OPTIONS=print_suppressions=1 shows it, as leak_round.sh does).
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}
