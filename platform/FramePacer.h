// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Keeps presents at the refresh rate where the renderer does not wait for the retrace itself
// (dummy or offscreen drivers, software framebuffers): never spin a core.
#include <cstdint>

namespace platform {
class TFramePacer {
  public:
    explicit TFramePacer(uint64_t periodUs) : FPeriodUs(periodUs) {}
    uint64_t PeriodUs() const { return FPeriodUs; }
    // Called after a present that took presentUs; sleeps to where the retrace would have been
    // when the present returned at once.
    void AfterPresent(uint64_t presentUs);
    // A frame with nothing new to show waits for the retrace its present would have met.
    void SkipPresent();

  private:
    uint64_t FPeriodUs;
    uint64_t FNextPresentUs = 0;
};
} // namespace platform
