// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The stored description of the game form: every stored setting of the form and its components,
// and the two library streams as binary values. The build writes it with vorlan-form and embeds
// it in the program; tests build their own with small libraries.
#include "framework/FormDescription.h"

#include <cstdint>
#include <vector>

// The description as the bytes the form reads. An empty stream leaves that library without a
// stored value.
std::vector<uint8_t> VorlanformDescriptionBytes(const std::vector<uint8_t> &imageLibrary,
                                                const std::vector<uint8_t> &soundLibrary);
