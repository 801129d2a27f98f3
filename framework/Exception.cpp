// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Exception.h"

namespace framework_text {
// Builds the framework's standard failure texts by joining strings: the two file messages quote
// the name and end with the caller's cause as given, so the cause should read as its own sentence.
std::string FileOpenError(const std::string &fileName, const std::string &cause) {
    return "Cannot open file \"" + fileName + "\". " + cause;
}
std::string FileCreateError(const std::string &fileName, const std::string &cause) {
    return "Cannot create file \"" + fileName + "\". " + cause;
}
std::string AssignError(const std::string &sourceClass, const std::string &destClass) {
    return "Cannot assign a " + sourceClass + " to a " + destClass;
}
} // namespace framework_text
