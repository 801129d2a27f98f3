#include "framework/Cursor.h"

namespace {
TCursorSource &Source() {
    static TCursorSource source;
    return source;
}
} // namespace

void SetCursorSource(TCursorSource source) {
    Source() = std::move(source);
}

bool GetCursorPos(TPoint &point) {
    point = Source() ? Source()() : TPoint{};
    return true;
}
