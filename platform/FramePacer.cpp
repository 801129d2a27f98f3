// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FramePacer.h"

#include "platform/Clock.h"

namespace platform {
void TFramePacer::AfterPresent(uint64_t presentUs) {
    const uint64_t now = Clock().PacingNowUs();
    // A present that blocked for a good part of a period waited for the retrace itself.
    if (presentUs >= FPeriodUs / 4 || FNextPresentUs == 0 || now > FNextPresentUs + FPeriodUs) {
        FNextPresentUs = now + FPeriodUs;
        return;
    }
    // It returned at once: sleep to where the retrace would have been.
    if (now < FNextPresentUs)
        Clock().PacingSleepUs(FNextPresentUs - now);
    FNextPresentUs += FPeriodUs;
}
void TFramePacer::SkipPresent() {
    const uint64_t now = Clock().PacingNowUs();
    // Where the retrace falls is not known (the first frame, or long past): a whole period.
    if (FNextPresentUs == 0 || now > FNextPresentUs + FPeriodUs)
        FNextPresentUs = now + FPeriodUs;
    if (now < FNextPresentUs)
        Clock().PacingSleepUs(FNextPresentUs - now);
    FNextPresentUs += FPeriodUs;
}
} // namespace platform
