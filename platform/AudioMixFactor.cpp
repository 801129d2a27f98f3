// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Audio.h"

#include <algorithm>

namespace platform::audio {
int MixFactor(int percent) {
    // Half the divisor rounds to nearest: 99 gives 12722 / 100 = 127, not 126.
    return (std::clamp(percent, 0, FullVolume) * MixScale + FullVolume / 2) / FullVolume;
}
} // namespace platform::audio
