// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The library a command reads: a file by name, or the standard input for "-", and its kind,
// told by the name's ending (.iml, .sdl) or, where the name does not say it, by its signature.
#include "Manifest.h" // LibraryKind
#include "framework/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

class TLibraryInput {
  public:
    // Opens the input; a name without a known ending has its first four bytes read to tell the
    // kind. Raises the framework's open error, or Exception when neither tells the kind.
    explicit TLibraryInput(const std::string &path);
    ~TLibraryInput();
    TLibraryInput(const TLibraryInput &) = delete;
    TLibraryInput &operator=(const TLibraryInput &) = delete;

    LibraryKind Kind() const { return FKind; }
    // The library's bytes from the first on.
    TStream &Stream();
    // The bytes read so far.
    int64_t BytesRead() const;
    // The bytes from there to the end; a pipe is read to its end to count them.
    int64_t BytesLeft();

  private:
    class TInputStream;
    std::unique_ptr<TInputStream> FStream;
    LibraryKind FKind = LibraryKind::Image;
};
