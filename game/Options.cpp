#include "game/Options.h"

TGameOptions &GameOptions() {
    static TGameOptions options;
    return options;
}
