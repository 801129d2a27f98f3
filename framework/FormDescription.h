// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The form's stored description: our own compact format, embedded in the program at build time.
//
//   "VFD1"
//   the form, then each component in creation order:
//     class name, component name (strings: a length byte, then the characters)
//     settings: name, tagged value; an empty name ends them
//   an empty class name ends the description
//
// Values: vaInt (32-bit little-endian), vaFalse, vaTrue, vaString (length byte, characters),
// vaIdent (a name: an enumerated value, a component or a handler) and vaBinary, framed as the
// framework frames binary properties. A setting whose name holds a dot ("Images.Images") is a
// binary property of a persistent object the component publishes.
#include "framework/Component.h"
#include "framework/Filer.h"
#include "framework/NotifyEvent.h"
#include "framework/Stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TForm;

inline constexpr uint8_t vaInt = 0x03;
inline constexpr uint8_t vaString = 0x06;
inline constexpr uint8_t vaIdent = 0x07;
inline constexpr uint8_t vaFalse = 0x08;
inline constexpr uint8_t vaTrue = 0x09;

struct TStoredValue {
    uint8_t Type = vaInt;
    int32_t Int = 0;
    std::string Text; // vaString and vaIdent
    std::vector<uint8_t> Bytes;

    static TStoredValue Integer(int32_t value);
    static TStoredValue Boolean(bool value);
    static TStoredValue String(std::string text);
    static TStoredValue Ident(std::string name);
    static TStoredValue Binary(std::vector<uint8_t> bytes);
};

struct TStoredComponent {
    std::string ClassName;
    std::string Name;
    std::vector<std::pair<std::string, TStoredValue>> Settings;
};

struct TFormDescription {
    TStoredComponent Form;
    std::vector<TStoredComponent> Components;
};

void WriteFormDescription(TStream &stream, const TFormDescription &description);
// Raises "Invalid stream format" when the bytes are not a description of ours.
TFormDescription ReadFormDescription(TStream &stream);

// Sets one stored setting on a component; root is the form, for names of components and handlers.
using TPropertySetter =
    std::function<void(TComponent &component, const TStoredValue &value, TForm &root)>;

struct TClassInfo {
    std::function<TComponent *(TComponent *owner)> Create; // empty for the form itself
    std::map<std::string, TPropertySetter> Properties;
};

// The classes a description may name, with their settings.
void RegisterClass(const std::string &className, TClassInfo info);
const TClassInfo *FindClass(const std::string &className);
// The framework's own classes: TForm settings (for every form class) and TTimer.
void RegisterFrameworkClasses();

// Embedded descriptions by form class name.
void RegisterFormResource(const std::string &className, const uint8_t *data, size_t size);
bool FindFormResource(const std::string &className, const uint8_t *&data, size_t &size);

// Helpers for setters: the value as the type the setting wants, or "Invalid property value".
int32_t IntegerValue(const TStoredValue &value);
bool BooleanValue(const TStoredValue &value);
const std::string &StringValue(const TStoredValue &value);
const std::string &IdentValue(const TStoredValue &value);
// The component a setting names, or nullptr for an empty name.
TComponent *ComponentValue(const TStoredValue &value, TForm &root);
// The form's handler a setting names; raises "Method NAME not found" when the form has none.
TNotifyEvent NotifyHandler(const TStoredValue &value, TForm &root);
