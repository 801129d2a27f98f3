// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ScoreTarget.h"

#include "framework/Exception.h"
#include "game/ScoreFile.h"
#include "game/ScorePlace.h"
#include "platform/Folders.h"

namespace {
// Empty until SetScoreFile stores a path; ScoreFile and WriteGameScore both test that to choose
// between this path and the one in ScoreFolder().
std::string ChosenFile;
} // namespace

void SetScoreFile(const std::string &path) {
    ChosenFile = path;
    SetScoreFolder(FolderOf(path).empty() ? "./" : FolderOf(path));
}

std::string ScoreFile() {
    return ChosenFile.empty() ? ScoreFolder() + ScoreFileName : ChosenFile;
}

void WriteGameScore(int32_t hits) {
    if (ChosenFile.empty()) {
        WriteScoreFile(ScoreFolder(), hits);
        return;
    }
    const std::string folder = FolderOf(ChosenFile);
    std::string error;
    // A path with no folder part lies in the current folder, so there is nothing to make.
    if (!folder.empty() && !platform::MakeFolders(folder, error))
        throw Exception(error);
    WriteScoreFileAt(ChosenFile, hits);
}
