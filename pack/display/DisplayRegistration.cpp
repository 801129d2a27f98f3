// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameSoundLib.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "pack/display/GameScreen.h"

#include <string>
#include <utility>

namespace {
// Describes three component classes by name: how to create each one and which setter handles each
// stored property. RegisterDisplayClasses fills a TClassInfo for each class and hands it to
// RegisterClass. On wraps a setter written for one class in the general signature; its static_cast
// is unchecked, so such a setter belongs only in the table of the class whose Create makes that
// type. Accept builds setters that check a value and leave the component alone. Names and settings
// outside the supported ones raise an exception instead of falling back to a default.
template <class T, class F> TPropertySetter On(F set) {
    return [set](TComponent &c, const TStoredValue &v, TForm &root) {
        set(static_cast<T &>(c), v, root);
    };
}

// The stored name must match an entry exactly, upper and lower case included: "dm640x480x8" is
// found, "DM640x480x8" raises the exception.
TDisplayMode DisplayModeValue(const TStoredValue &v) {
    const std::string &name = IdentValue(v);
    // Static, so the table is set up on the first call and shared by later ones.
    static const std::pair<const char *, TDisplayMode> modes[] = {
        {"dm320x200x8", dm320x200x8},   {"dm640x480x8", dm640x480x8},
        {"dm640x480x16", dm640x480x16}, {"dm800x600x8", dm800x600x8},
        {"dm800x600x16", dm800x600x16},
    };
    for (const auto &[text, mode] : modes)
        if (name == text)
            return mode;
    throw Exception("Invalid property value");
}

// Settings the form stores that make no difference on this display: read, checked for their
// kind, and left.
void CheckPaletteMode(const TStoredValue &v) {
    const std::string &name = IdentValue(v);
    if (name != "pmNormal" && name != "pmExact")
        throw Exception("Invalid property value");
}

// The setter keeps a copy of the function pointer and passes it the value alone, so a check can
// reject a property but cannot change the component or the form.
void Accept(TClassInfo &info, const char *name, void (*check)(const TStoredValue &)) {
    info.Properties[name] = [check](TComponent &, const TStoredValue &v, TForm &) { check(v); };
}

// This check and the next two drop the result: the value is read only so that the reader can
// object to a wrong kind.
void IsBoolean(const TStoredValue &v) {
    BooleanValue(v);
}
void IsInteger(const TStoredValue &v) {
    IntegerValue(v);
}
void IsIdent(const TStoredValue &v) {
    IdentValue(v);
}
void IsOneBackBuffer(const TStoredValue &v) {
    // One back buffer is all this display has.
    if (IntegerValue(v) != 1)
        throw Exception("Invalid property value");
}

// Version texts of the pack's components are stored and have no effect.
void IgnoreVersion(TClassInfo &info) {
    info.Properties["Version"] = [](TComponent &, const TStoredValue &v, TForm &) {
        StringValue(v);
    };
}
} // namespace

void RegisterDisplayClasses() {
    TClassInfo screen;
    screen.Create = [](TComponent *owner) -> TComponent * { return new TGameScreen(owner); };
    auto &p = screen.Properties;
    p["DisplayMode"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &) {
        s.DisplayMode = DisplayModeValue(v);
    });
    p["ColorDepth"] = On<TGameScreen>(
        [](TGameScreen &s, const TStoredValue &v, TForm &) { s.ColorDepth = IntegerValue(v); });
    p["WindowMode"] = On<TGameScreen>(
        [](TGameScreen &s, const TStoredValue &v, TForm &) { s.WindowMode = BooleanValue(v); });
    // Goes through the screen's method, where the neighbouring properties write a field directly.
    p["FlippingEnabled"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &) {
        s.SetFlippingEnabled(BooleanValue(v));
    });
    p["ShowMouse"] = On<TGameScreen>(
        [](TGameScreen &s, const TStoredValue &v, TForm &) { s.ShowMouse = BooleanValue(v); });
    p["ImageLibrary"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &root) {
        TComponent *c = ComponentValue(v, root);
        // The cast gives null both for no component and for one of another class. Testing c as
        // well tells them apart: no component leaves the screen without a library, a wrong one
        // raises the exception.
        auto *library = dynamic_cast<TGameImageLib *>(c);
        if (c && !library)
            throw Exception("Invalid property value");
        s.ImageLibrary = library;
    });
    p["Debug"] = On<TGameScreen>(
        [](TGameScreen &s, const TStoredValue &v, TForm &) { s.Debug = BooleanValue(v); });
    p["BeepOnException"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &) {
        s.BeepOnException = BooleanValue(v);
    });
    // The event setters pass the root form on with the value, because NotifyHandler needs both to
    // produce the handler.
    p["OnInitialize"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &root) {
        s.OnInitialize = NotifyHandler(v, root);
    });
    p["OnFlip"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &root) {
        s.OnFlip = NotifyHandler(v, root);
    });
    p["OnPaint"] = On<TGameScreen>([](TGameScreen &s, const TStoredValue &v, TForm &root) {
        s.OnPaint = NotifyHandler(v, root);
    });
    Accept(screen, "BackBuffers", IsOneBackBuffer);
    Accept(screen, "PaletteMode", CheckPaletteMode);
    for (const char *name : {"PaletteCycle", "WindowVBL", "WindowStretch", "SkipTile0"})
        Accept(screen, name, IsBoolean);
    // Only the kind is checked here, not the range, and the number is not kept.
    for (const char *name : {"WinBufWidth", "WinBufHeight", "MouseButton"})
        Accept(screen, name, IsInteger);
    Accept(screen, "MouseImage", IsIdent);
    IgnoreVersion(screen);
    RegisterClass("TGameScreen", screen);

    TClassInfo images;
    images.Create = [](TComponent *owner) -> TComponent * { return new TGameImageLib(owner); };
    // Version is the one property this table holds for the image library; the sound library below
    // is set up the same way.
    IgnoreVersion(images);
    RegisterClass("TGameImageLib", images);

    TClassInfo sounds;
    sounds.Create = [](TComponent *owner) -> TComponent * { return new TGameSoundLib(owner); };
    IgnoreVersion(sounds);
    RegisterClass("TGameSoundLib", sounds);
}
