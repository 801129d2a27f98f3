// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// vorlan.conf on the disk: where it is, read once at the start, and replaced whole when a
// setting the player chose changes. Its faults are one line each to the player, never a reason
// to stop: the game plays on with the defaults for what it could not read or keep. A file the
// game could not read whole, or that the player locked, is theirs: it is never replaced, and a
// change holds for the run.
#include "game/ConfigText.h"
#include "game/Volume.h"

#include <functional>
#include <string>

inline constexpr const char *SettingsFileName = "vorlan.conf";

// vorlan/vorlan.conf in the player's config folder (platform::ConfigFolderOf: $XDG_CONFIG_HOME,
// else $HOME/.config, each only when an absolute path); "" with neither (nothing is kept).
std::string SettingsFilePath(const std::string &xdgConfigHome, const std::string &home);

class TSettingsFile {
  public:
    // report gets each line the player should read (without a line end).
    using TReport = std::function<void(const std::string &line)>;
    TSettingsFile(std::string path, TReport report);

    const std::string &Path() const { return FPath; }
    // Reads the file. A missing file is no fault; a damaged one, an unknown key or a bad value
    // is one line naming the file and the (first) line, and gives nothing for that line. The
    // file is not touched here. A file that could not be read whole (too large, unreadable) is
    // one line too, and is never written.
    TStoredSettings Load();
    // The values the player chose in this run (those set in changes); the file keeps them at
    // the next Save.
    void Remember(const TStoredSettings &changes);
    // A volume key's press: the volume it turned is remembered, the other one not (it may be an
    // option's, which holds for its run only).
    void RememberVolumes(const TVolumes &before, const TVolumes &after);
    const TStoredSettings &Wanted() const { return FWanted; }
    // Writes the file, its folders made, by an atomic replace, when what it would hold differs
    // from what it holds: only the lines of what changed, the player's other lines (those it
    // could not read too) and comments as they were. A failure, or a file that is not the
    // game's to write, is one line (once a run) saying that the change holds for this run, and
    // changes nothing on the disk.
    void Save();

  private:
    std::string FPath;
    TReport FReport;
    std::string FText;       // the file as it was read or last written
    TStoredSettings FOnDisk; // what FText says
    TStoredSettings FWanted; // what it should say
    std::string FNotOurs;    // why the file is left as it is ("": it may be written)
    bool FSaveFailed = false;
};
