#pragma once
// Finds a font file for a family name. The faces the game names are served by their metric
// twins from the Liberation set: "Times New Roman" by Liberation Serif, and so on.
#include <string>

// The file, or "" when neither fontconfig nor the usual Debian places have one.
std::string LocateFont(const std::string &family, bool bold, bool italic);
