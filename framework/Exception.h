// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The framework's one exception class: every failure carries its message text, which is what().
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    const std::string Message() const { return what(); }
};

// The framework's own texts for its standard failures.
namespace framework_text {
inline constexpr const char *StreamReadError = "Stream read error";
inline constexpr const char *StreamWriteError = "Stream write error";
std::string FileOpenError(const std::string &fileName, const std::string &cause);
std::string FileCreateError(const std::string &fileName, const std::string &cause);
std::string AssignError(const std::string &sourceClass, const std::string &destClass);
} // namespace framework_text
