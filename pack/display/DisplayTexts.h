// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The display's error texts, exactly as the game has always reported them.
namespace display_text {
// Gives the display's error messages one shared definition each, as inline constants that several
// source files can include. Most are complete sentences to report as they stand; two need
// something added by the code that reports them.
inline constexpr const char *NoDirectDraw = "Failed to create IDirectDraw object";
// Ends in a colon and a space so that a detail can follow directly.
inline constexpr const char *CooperativeLevel = "DirectDraw4 SetCooperativeLevel Failed: ";
inline constexpr const char *DisplayMode = "Set Display Mode Failed";
inline constexpr const char *Primary = "Create Primary Surface failed";
inline constexpr const char *GetDisplayMode = "Get DisplayMode Failed";
inline constexpr const char *Background = "Failed to get background surface";
inline constexpr const char *NoLibrary = "A library must be set with SetImageLibrary";
inline constexpr const char *DrawFailed = "Draw (BltFast) Failed";
inline constexpr const char *FlipFailed = "Flip Failed";
inline constexpr const char *RestoreFailed = "RestoreSurfaces Failed (Front)";
inline constexpr const char *NoPalette = "No palette set";
// A printf-style format that needs two int arguments: 640 and 480 give "(640, 480)" at the end.
inline constexpr const char *MemorySurface = "Could not create memory surface (%d, %d)";
} // namespace display_text
