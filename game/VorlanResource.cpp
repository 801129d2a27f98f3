// SPDX-License-Identifier: GPL-2.0-or-later
// The game form's stored description, written by vorlan-form at build time, carried inside the
// program.
#include "framework/FormDescription.h"

#include <cstddef>
#include <cstdint>

asm(".section .rodata\n"
    ".balign 16\n"
    ".global vorlan_form_begin\n"
    ".hidden vorlan_form_begin\n"
    "vorlan_form_begin:\n"
    ".incbin \"" VORLAN_FORM_FILE "\"\n"
    ".global vorlan_form_end\n"
    ".hidden vorlan_form_end\n"
    "vorlan_form_end:\n"
    ".previous\n");

extern "C" const uint8_t vorlan_form_begin[];
extern "C" const uint8_t vorlan_form_end[];

void RegisterEmbeddedDescription() {
    RegisterFormResource("TVorlanform", vorlan_form_begin,
                         static_cast<size_t>(vorlan_form_end - vorlan_form_begin));
}
