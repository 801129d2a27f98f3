// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game's window: a picture of 8-bit palette indexes, of the size the game gives it, shown
// through a table of 256 colours on the whole desktop, scaled to fill its height with crisp pixels
// (platform/ PictureFit.h says where the picture goes), one present a retrace.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {
enum class TVideoFailure {
    NoVideo,       // no video system, or only one that shows nothing
    NoWindow,      // the window could not be made
    NoRenderer,    // no renderer, or it cannot scale the picture
    NoDisplayMode, // the desktop's mode cannot be read
    NoTexture,     // the picture's texture could not be made
};

class TVideoError : public std::runtime_error {
  public:
    TVideoError(TVideoFailure failure, const std::string &systemText)
        : std::runtime_error(systemText), Failure(failure) {}
    TVideoFailure Failure;
};

// Starts the video system. Without a screen the system falls back on drivers that show nothing
// (offscreen, dummy): a full-screen game nobody can see is no game, so those count only when
// asked for by name (SDL_VIDEODRIVER; the tests do). Raises TVideoError(NoVideo).
void StartVideo();
void StopVideo();
// The class of the windows made after the next StartVideo, which docks and task bars match with
// the desktop entry (by default the program's name). One the user set for SDL stays.
void SetWindowClass(const std::string &name);

struct TVideoSettings {
    std::string Title;
    // The picture's size, the game's own (the display component gives its screen's).
    int32_t Width = 0;
    int32_t Height = 0;
    bool ShowCursor = true;
    // The whole desktop (the default), or a window.
    bool Fullscreen = true;
    // The window's size; 0 : the picture scaled by the largest whole factor that fits the
    // desktop. A size larger than the desktop's free area is brought down to it.
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    // Whether the pointer stays inside a window (full screen keeps it anyway).
    bool ConfinePointer = true;
    // Only whole multiples of the picture (the rest of the screen black) instead of filling the
    // height through one filtered step.
    bool IntegerScale = false;
    // Presents wait for the retrace (the default); a demo timed as fast as it goes does not.
    bool WaitForRetrace = true;
};

class TVideo {
  public:
    // Opens the window over the whole desktop; raises TVideoError.
    explicit TVideo(const TVideoSettings &settings);
    ~TVideo();
    TVideo(const TVideo &) = delete;
    TVideo &operator=(const TVideo &) = delete;

    // The desktop's refresh period; presents are paced to it.
    uint64_t RefreshPeriodUs() const;
    enum class TPresented {
        Shown,     // the picture went to the screen
        Unchanged, // the same page and colours as last time: nothing to do but wait a retrace
        Lost,      // the renderer has lost the picture's texture: nothing was shown
    };
    // Shows the page (rows pitch bytes apart) through the colours (0x00RRGGBB) at the next
    // retrace. Only the rows that changed since the last present are converted and uploaded;
    // a page and colours that did not change are not presented at all, unless the window must
    // be drawn anew (the first frame, an expose, a size or mode change, the focus back, a new
    // texture).
    TPresented Present(const uint8_t *page, int32_t pitch, const uint32_t *colours);
    // Where the compositor says when to draw (Wayland, presents drawn on the processor), waits
    // up to timeoutMs for it to ask for the next frame: false when the time ran out or the
    // window system's events came in first (handle them and ask again); a window it does not
    // show is not asked for frames, and so costs no drawing. Elsewhere true at once (the
    // present waits for the retrace itself), and so without WaitForRetrace.
    bool AwaitFrame(int timeoutMs);
    // The next present shows the whole picture, changed or not.
    void Invalidate();
    // Makes the picture's texture anew after the renderer lost it; false when it cannot.
    bool RecreateTexture();
    void Minimize();
    // Switches between the whole desktop and a window; Alt+Enter does it too, at any time.
    // Where a window manager runs, full screen is its own full-screen state, so the game gives
    // way like any window when the player switches to another; without one, a frameless window
    // covers the desktop. The window comes back with the size and place it had.
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    struct TWindowSize {
        int32_t Width = 0;
        int32_t Height = 0;
    };
    // The window's size, or in full screen the size it comes back with; {0, 0} while the
    // window manager keeps the window maximised or as large as the desktop (its doing, not a size
    // the player chose).
    TWindowSize WindowSize() const;
    // Keeps the pointer inside the window (true) or lets it go (false); in full screen it takes
    // effect at the next switch to a window.
    void ConfinePointer(bool confine);
    // The window system changed the window's size: the picture's place is chosen anew and the
    // next present shows everything. (A present that finds the output's size changed does the
    // same by itself.)
    void WindowChanged();
    // The renderer's name, for measurements ("opengl", "software", ...).
    std::string RendererName() const;
    // Pictures handed to the compositor, where the present is ours to count (our Wayland
    // buffers: one a commit, so a frame skipped or drawn over before it went is not one); 0
    // elsewhere. For measurements: the frames a second the player sees.
    uint64_t CommittedFrames() const;

    // What the implementation keeps (window, renderer, texture, pacing).
    struct TState;

  private:
    std::unique_ptr<TState> F;
};
} // namespace platform
