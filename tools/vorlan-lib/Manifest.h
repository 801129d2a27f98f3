// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// library.txt, the description of an unpacked library folder: its kind, the header fields and
// one line per entry naming the file that holds the entry's pixels or samples.
#include "assets/GameImages.h"
#include "assets/GameSounds.h"

#include <cstdint>
#include <string>
#include <vector>

enum class LibraryKind { Image, Sound };

struct ManifestImage {
    std::string File;
    uint8_t Name[12] = {};
};

struct ManifestSound {
    std::string File;
    uint8_t Name[12] = {};
    int32_t Pan = 0;
    int32_t Volume = 0;
    TWaveFormat Format{};
};

struct Manifest {
    LibraryKind Kind = LibraryKind::Image;
    char Signature[4] = {};
    uint8_t Reserved[4] = {};        // image libraries only
    TPaletteEntry Palette[256] = {}; // image libraries only
    std::vector<ManifestImage> Images;
    std::vector<ManifestSound> Sounds;
};

std::string FormatManifest(const Manifest &manifest);

// Strict: every line must be a comment ("#" first), empty, or exactly one of the known lines
// with its fields separated by single spaces. Failures read "LABEL:LINE: why". The result has
// a valid signature, all 256 palette entries (images), at least one entry and only plain file
// names (no path separators, no "..").
Manifest ParseManifest(const std::string &text, const std::string &label);

// A file name that stays inside the folder: not empty, no '/', '\\' or NUL, no "..".
bool IsPlainFileName(const std::string &name);
