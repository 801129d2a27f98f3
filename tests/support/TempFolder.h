// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A fresh folder of its own under the system's temporary folder for one test, removed with all
// it holds when the object goes (its permissions given back first, for tests that take them).
#include <filesystem>
#include <stdexcept>
#include <string>

#include <cstdlib>
#include <system_error>

namespace test_support {

class TTempFolder {
  public:
    // tag: a word in the folder's name, to tell whose folder a leftover is.
    explicit TTempFolder(const std::string &tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("vorlan-" + tag + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder for " + tag);
        FPath = std::filesystem::path(pattern).lexically_normal();
    }
    ~TTempFolder() {
        std::error_code error;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::filesystem::path &Path() const { return FPath; }
    // The folder's name with its trailing separator.
    std::string Folder() const { return FPath.string() + "/"; }
    std::filesystem::path operator/(const std::filesystem::path &name) const {
        return FPath / name;
    }

  private:
    std::filesystem::path FPath;
};

} // namespace test_support
