#pragma once
// The mouse cursor's position in screen pixels, as the system tells it. Whoever owns the real
// window puts in the source; tests put in their own.
#include <cstdint>
#include <functional>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

using TCursorSource = std::function<TPoint()>;
void SetCursorSource(TCursorSource source);
// (0, 0) while there is no source.
bool GetCursorPos(TPoint &point);
