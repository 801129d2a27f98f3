// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Settings.h"

#include "framework/CommandLine.h"

// Turns the command line into options, then merges those with the stored settings and the system's
// folders into the one settings value for a run. ParseGameCommandLine walks the parsed options in
// order, so a later one overwrites an earlier one except where a check stops it, and raises
// TCommandLineError for input it refuses. MakeSettings takes the resulting options and settles
// each value by precedence: command line, then file, then default.
TGameCommandLine ParseGameCommandLine(const std::vector<std::string> &args) {
    // The flag says whether the option takes a value. A name added here also needs a branch in the
    // loop below, or it is accepted and does nothing.
    static const std::vector<command_line::TOptionRule> rules = {
        {"window", false},      {"fullscreen", false},  {"integer-scale", false},
        {"nosound", false},     {"nomusic", false},     {"score-file", true},
        {"music", true},        {"help", false},        {"version", false},
        {"record", true},       {"playdemo", true},     {"timedemo", true},
        {"music-volume", true}, {"sound-volume", true},
    };
    const command_line::TParsedCommandLine parsed = command_line::Parse(args, rules);
    TGameCommandLine result;
    for (const auto &[name, value] : parsed.Options) {
        if (name == "help" || name == "version") {
            // The first of the two decides; the rest of the line is still checked above.
            if (result.Request == TStartRequest::Play)
                result.Request = name == "help" ? TStartRequest::Help : TStartRequest::Version;
        } else if (name == "window") {
            result.Options.Fullscreen = false;
            // Records that the mode was asked for, since the value alone can't tell --fullscreen
            // from the default; MakeSettings needs this to let the file decide otherwise.
            result.Options.FullscreenGiven = true;
        } else if (name == "fullscreen") {
            result.Options.Fullscreen = true;
            result.Options.FullscreenGiven = true;
        } else if (name == "integer-scale") {
            result.Options.IntegerScale = true;
        } else if (name == "nosound") {
            result.Options.Sound = false;
        } else if (name == "nomusic") {
            result.Options.Music = false;
        } else if (name == "music-volume" || name == "sound-volume") {
            // The test below is for presence, not for the number, so a volume of 0 is a valid
            // choice.
            const std::optional<int32_t> volume = ReadVolume(value);
            if (!volume)
                throw command_line::TCommandLineError("option \"--" + name +
                                                      "\" takes a whole number from 0 to " +
                                                      std::to_string(platform::audio::FullVolume));
            (name == "music-volume" ? result.Options.MusicVolume : result.Options.SoundVolume) =
                volume;
        } else if (name == "score-file") {
            result.Options.ScoreFile = value;
        } else if (name == "music") {
            result.Options.MusicFile = value;
        } else if (name == "record" || name == "playdemo" || name == "timedemo") {
            // Demo doubles as the "already given" mark, so repeating the same option is refused
            // too, as in --record a --record b.
            if (result.Options.Demo != TDemoMode::None)
                throw command_line::TCommandLineError(
                    "only one of --record, --playdemo and --timedemo may be given");
            result.Options.Demo = name == "record"     ? TDemoMode::Record
                                  : name == "playdemo" ? TDemoMode::Play
                                                       : TDemoMode::Time;
            result.Options.DemoFile = value;
        }
    }
    // Runs after the loop, so a bad volume is reported before a stray operand, and --help with an
    // operand still raises.
    if (!parsed.Operands.empty())
        throw command_line::TCommandLineError("unexpected argument \"" + parsed.Operands[0] + "\"");
    return result;
}

TGameSettings MakeSettings(const TGameOptions &options, const TSystemPlaces &system,
                           const std::string &toData, const std::string &dataFolder,
                           const TStoredSettings &stored) {
    TGameSettings settings;
    // The dereferences below rely on every optional they read being filled here. Fullscreen and
    // the window size read stored instead, because they must know whether the file named them.
    const TStoredSettings file = WithDefaults(stored);
    // The options can only turn these one way (--integer-scale on, --nosound and --nomusic off):
    // an option not given leaves the file's word.
    settings.Fullscreen = options.FullscreenGiven ? options.Fullscreen
                                                  : stored.Fullscreen.value_or(options.Fullscreen);
    settings.IntegerScale = options.IntegerScale || *file.IntegerScale;
    settings.Sound = options.Sound && *file.Sound;
    settings.Music = options.Music && *file.Music;
    // An option wins even at 0: --music-volume 0 over a stored 80 gives 0.
    settings.MusicVolume = options.MusicVolume.value_or(*file.MusicVolume);
    settings.SoundVolume = options.SoundVolume.value_or(*file.SoundVolume);
    // A width without a height, or the reverse, is ignored and both stay 0.
    if (stored.WindowWidth && stored.WindowHeight) {
        settings.WindowWidth = *stored.WindowWidth;
        settings.WindowHeight = *stored.WindowHeight;
    }
    // Recording still keeps the score, as it is a round really played.
    settings.KeepScore = options.Demo != TDemoMode::Play && options.Demo != TDemoMode::Time;
    settings.ScoreFile =
        ScoreFilePlace({system.Place, system.Home, system.XdgDataHome, options.ScoreFile});
    settings.MusicPlaces.ExecutableFolder = system.Place.ExecutableFolder;
    settings.MusicPlaces.ToData = toData;
    settings.MusicPlaces.DataFolder = dataFolder;
    settings.MusicPlaces.Option = options.MusicFile;
    return settings;
}
