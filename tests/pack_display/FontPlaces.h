// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A font world of the test's own: fontconfig sees only the faces copied into one folder (with
// the system's own matching rules), the search by file name looks only into another. Everything
// is put back when it goes.
#include "pack/display/FontLocator.h"
#include "platform/FontLookup.h"
#include "support/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

class TFontPlaces {
  public:
    TFontPlaces() {
        std::filesystem::create_directories(FRoot / "fonts");
        std::filesystem::create_directories(FRoot / "named");
        std::ofstream(FRoot / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n  <dir>"
            << (FRoot / "fonts").string() << "</dir>\n  <cachedir>" << (FRoot / "cache").string()
            << "</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
               "</fontconfig>\n";
        if (const char *old = std::getenv("FONTCONFIG_FILE"))
            FOldConfig = old;
        ::setenv("FONTCONFIG_FILE", (FRoot / "fonts.conf").c_str(), 1);
        platform::SetFontFolders({(FRoot / "named").string()});
    }
    ~TFontPlaces() {
        if (FOldConfig)
            ::setenv("FONTCONFIG_FILE", FOldConfig->c_str(), 1);
        else
            ::unsetenv("FONTCONFIG_FILE");
        platform::SetFontFolders(platform::DefaultFontFolders());
    }
    TFontPlaces(const TFontPlaces &) = delete;
    TFontPlaces &operator=(const TFontPlaces &) = delete;

    enum TWhere { Fontconfig, Named };
    // Copies an installed face (by file name, from the usual Debian folders) to where fontconfig
    // or the search by name finds it; false when the machine does not have the face.
    bool Add(const std::string &file, TWhere where = Fontconfig) {
        const std::filesystem::path to = FRoot / (where == Fontconfig ? "fonts" : "named") / file;
        for (const char *folder :
             {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/",
              "/usr/share/fonts/truetype/dejavu/"}) {
            std::error_code ec;
            if (std::filesystem::copy_file(folder + file, to, ec))
                return true;
        }
        return false;
    }
    // What a test says when the machine lacks a face or fontconfig: a missing install step, not
    // a reason to skip.
    static std::string Missing(const std::string &file) {
        const char *package =
            file.rfind("DejaVu", 0) == 0 ? "fonts-dejavu-core" : "fonts-liberation2";
        return file + " is not installed (scripts/install-deps installs " + package + ")";
    }
    static constexpr const char *NoFontconfig =
        "fontconfig is not installed (scripts/install-deps installs it)";
    // The look-ups remember their answers until the folders are set again.
    void Forget() { platform::SetFontFolders({(FRoot / "named").string()}); }

    static bool FontconfigThere() {
        void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return false;
        dlclose(library);
        return std::filesystem::exists("/etc/fonts/conf.d");
    }

  private:
    const test_support::TTempFolder FTemp{"fonts"};
    const std::filesystem::path FRoot = FTemp.Path();
    std::optional<std::string> FOldConfig;
};
