// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For the platform's own shutdown: an opening begun ahead (OpenOutputSoon) is waited for, and
// closed again when nobody took it.

namespace platform::audio {
void FinishOpeningAhead();
} // namespace platform::audio
