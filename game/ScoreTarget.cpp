#include "game/ScoreTarget.h"

#include "framework/Exception.h"
#include "game/ScoreFile.h"
#include "game/ScorePlace.h"
#include "platform/Folders.h"

namespace {
std::string ChosenFile;

// WriteScoreFile writes its fixed name into a folder. For another name it writes into a private
// folder beside the target, and the finished file is renamed into place: within one file
// system, so the old file is still replaced whole or not at all.
void WriteScoreFileNamed(const std::string &folder, const std::string &path, int32_t hits) {
    std::string work;
    std::string error;
    if (!platform::MakeUniqueFolder(folder + ".vorlan-score-", work, error))
        throw Exception(error);
    try {
        WriteScoreFile(work + "/", hits);
    } catch (...) {
        platform::RemoveEmptyFolder(work);
        throw;
    }
    const bool moved = platform::RenameFile(work + "/" + ScoreFileName, path, error);
    if (!moved)
        platform::RemoveFile(work + "/" + ScoreFileName);
    platform::RemoveEmptyFolder(work);
    if (!moved)
        throw Exception(error);
}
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
    if (!folder.empty() && !platform::MakeFolders(folder, error))
        throw Exception(error);
    if (ChosenFile.substr(folder.size()) == ScoreFileName)
        WriteScoreFile(folder, hits);
    else
        WriteScoreFileNamed(folder, ChosenFile, hits);
}
