// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/FormDescription.h"

#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/RunStats.h"
#include "framework/Timer.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {
// Stores form descriptions as bytes and builds a form's components from them. The stream is a
// four-byte mark, the form's own record, then one record for each component, closed by an empty
// class name. Classes and the form's resource go into tables shared by the whole process and must
// be registered before a form looks them up. ReadDescription then decodes the bytes, sets up the
// form, creates the components, applies their settings through the registered setters and calls
// Loaded last.
constexpr char Magic[4] = {'V', 'F', 'D', '1'};
constexpr const char *InvalidFormat = "Invalid stream format";
constexpr const char *InvalidValue = "Invalid property value";

// One length byte and then the text, hence the limit of 255. "Timer1" takes seven bytes; an empty
// name is a single zero byte, which the records use as their end mark.
void WriteName(TStream &stream, const std::string &text) {
    if (text.size() > 255)
        throw Exception("Name too long to store: " + text);
    const auto length = static_cast<uint8_t>(text.size());
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(text.data(), length);
}

std::string ReadName(TStream &stream) {
    uint8_t length = 0;
    stream.ReadBuffer(&length, 1);
    std::string text(length, '\0');
    stream.ReadBuffer(text.data(), length);
    return text;
}

void WriteValue(TStream &stream, const TStoredValue &value) {
    // WriteBinaryValue writes the tag itself, so this case leaves before the tag is written below;
    // otherwise it would stand there twice.
    if (value.Type == vaBinary) {
        WriteBinaryValue(stream, value.Bytes);
        return;
    }
    stream.WriteBuffer(&value.Type, 1);
    switch (value.Type) {
    case vaInt: {
        // Going through the unsigned type keeps the bit pattern of negative numbers: -2 is stored
        // as FE FF FF FF.
        const auto v = static_cast<uint32_t>(value.Int);
        const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                  static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        stream.WriteBuffer(bytes, 4);
        break;
    }
    case vaString:
    case vaIdent:
        WriteName(stream, value.Text);
        break;
    // The tag alone carries a boolean; no bytes follow it.
    case vaFalse:
    case vaTrue:
        break;
    default:
        throw Exception(InvalidFormat);
    }
}

TStoredValue ReadValue(TStream &stream) {
    uint8_t type = 0;
    stream.ReadBuffer(&type, 1);
    TStoredValue value;
    value.Type = type;
    switch (type) {
    case vaInt: {
        uint8_t bytes[4];
        stream.ReadBuffer(bytes, 4);
        // The upper bytes are widened to unsigned before the shift, since a byte of 80 hex or more
        // moved up by 24 would not fit a signed int.
        value.Int = static_cast<int32_t>(bytes[0] | (uint32_t{bytes[1]} << 8) |
                                         (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24));
        break;
    }
    case vaString:
    case vaIdent:
        value.Text = ReadName(stream);
        break;
    case vaFalse:
    case vaTrue:
        break;
    case vaBinary:
        // ReadBinaryValue expects the tag in front of the count, so the stream steps back over the
        // one just read.
        stream.Seek(-1, TSeekOrigin::soCurrent);
        value.Bytes = ReadBinaryValue(stream);
        break;
    default:
        throw Exception(InvalidFormat);
    }
    return value;
}

void WriteComponent(TStream &stream, const TStoredComponent &component) {
    // An empty class name ends the list for the reader, so a component written with one would hide
    // itself and all that follow.
    if (component.ClassName.empty())
        throw Exception(InvalidFormat);
    WriteName(stream, component.ClassName);
    WriteName(stream, component.Name);
    for (const auto &[name, value] : component.Settings) {
        // An empty setting name would likewise end this component's settings early.
        if (name.empty())
            throw Exception(InvalidFormat);
        WriteName(stream, name);
        WriteValue(stream, value);
    }
    WriteName(stream, "");
}

// Returns false at the end mark, with only that name consumed. Settings are appended in stored
// order, so the caller must pass a component that has none yet.
bool ReadComponent(TStream &stream, TStoredComponent &component) {
    component.ClassName = ReadName(stream);
    if (component.ClassName.empty())
        return false;
    component.Name = ReadName(stream);
    for (;;) {
        std::string name = ReadName(stream);
        if (name.empty())
            break;
        TStoredValue value = ReadValue(stream);
        component.Settings.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

// Made on first use, so a registration that runs while another file's statics are being set up
// still finds the table.
std::map<std::string, TClassInfo> &Classes() {
    static std::map<std::string, TClassInfo> classes;
    return classes;
}

struct TResource {
    const uint8_t *Data;
    size_t Size;
};
std::map<std::string, TResource> &Resources() {
    static std::map<std::string, TResource> resources;
    return resources;
}

// Reads the binary values stored for one component, naming the component and the property path
// in any error.
class TNamingReader : public TFiler {
  public:
    // The values are held by reference and must outlive the reader; the component's name is its
    // own copy.
    TNamingReader(const TBinaryValues &values, std::string component)
        : FValues(values), FComponent(std::move(component)) {}
    void DefineBinaryProperty(const std::string &name, const TStreamProc &readData,
                              const TStreamProc &, bool) override {
        const std::string path = FPrefix + name;
        const auto found = FValues.find(path);
        if (found == FValues.end() || !readData)
            return;
        // Noted before the read, so the list tells which stored paths some property asked for.
        // ApplySettings uses it to find those left over.
        FUsed.push_back(path);
        TReadOnlyMemoryStream stream(found->second.data(),
                                     static_cast<int64_t>(found->second.size()));
        try {
            readData(stream);
        } catch (const std::exception &error) {
            throw Exception("Error reading " + FComponent + "." + path + ": " + error.what());
        }
    }
    const std::vector<std::string> &Used() const { return FUsed; }

  private:
    const TBinaryValues &FValues;
    std::string FComponent;
    std::vector<std::string> FUsed;
};

// Applies the stored settings of one component (the form itself included).
void ApplySettings(TComponent &component, const TStoredComponent &stored, TForm &root,
                   const std::string &displayName) {
    // Null when the form's own class was never registered; TForm's properties then serve alone.
    // For components, ReadDescription has already refused unknown classes.
    const TClassInfo *info = FindClass(stored.ClassName);
    const TClassInfo *formInfo = FindClass("TForm");
    TBinaryValues binary;
    for (const auto &[name, value] : stored.Settings) {
        // A dot marks the path of a binary property, such as "Images.Images". These are only
        // gathered here and read after the loop, when every plain setting has been applied; a path
        // stored twice keeps the later bytes.
        if (name.find('.') != std::string::npos) {
            if (value.Type != vaBinary)
                throw Exception("Error reading " + displayName + "." + name + ": " + InvalidValue);
            binary[name] = value.Bytes;
            continue;
        }
        const TPropertySetter *setter = nullptr;
        if (info) {
            const auto found = info->Properties.find(name);
            if (found != info->Properties.end())
                setter = &found->second;
        }
        // A form of a derived class also takes TForm's settings, but a property registered for its
        // own class wins. Other components get no such fallback.
        if (!setter && &component == &root && formInfo) {
            const auto found = formInfo->Properties.find(name);
            if (found != formInfo->Properties.end())
                setter = &found->second;
        }
        if (!setter)
            throw Exception("Error reading " + displayName + "." + name + ": Property " + name +
                            " does not exist");
        // Setters throw only the bare reason. The place is added here, giving for instance "Error
        // reading Timer1.Interval: Invalid property value".
        try {
            (*setter)(component, value, root);
        } catch (const std::exception &error) {
            throw Exception("Error reading " + displayName + "." + name + ": " + error.what());
        }
    }
    if (binary.empty())
        return;
    TNamingReader reader(binary, displayName);
    for (auto &[name, persistent] : component.PublishedPersistents()) {
        // The prefix completes the stored key: a persistent published as "Images" that defines a
        // property "Images" looks up "Images.Images".
        reader.SetPathPrefix(name + ".");
        persistent->DefineProperties(reader);
    }
    // A stored path that no persistent asked for is an error, just as an unknown plain setting is,
    // rather than data dropped in silence.
    for (const auto &[path, bytes] : binary)
        if (std::find(reader.Used().begin(), reader.Used().end(), path) == reader.Used().end())
            throw Exception("Error reading " + displayName + "." + path + ": Property " + path +
                            " does not exist");
}
} // namespace

TStoredValue TStoredValue::Integer(int32_t value) {
    TStoredValue v;
    v.Type = vaInt;
    v.Int = value;
    return v;
}
// The truth value lives in Type itself; Int stays unused, and BooleanValue reads the tag back.
TStoredValue TStoredValue::Boolean(bool value) {
    TStoredValue v;
    v.Type = value ? vaTrue : vaFalse;
    return v;
}
TStoredValue TStoredValue::String(std::string text) {
    TStoredValue v;
    v.Type = vaString;
    v.Text = std::move(text);
    return v;
}
TStoredValue TStoredValue::Ident(std::string name) {
    TStoredValue v;
    v.Type = vaIdent;
    v.Text = std::move(name);
    return v;
}
TStoredValue TStoredValue::Binary(std::vector<uint8_t> bytes) {
    TStoredValue v;
    v.Type = vaBinary;
    v.Bytes = std::move(bytes);
    return v;
}

// No component count is stored, so the closing empty name is required. A name or value that is
// refused throws midway, with the earlier part already in the stream.
void WriteFormDescription(TStream &stream, const TFormDescription &description) {
    stream.WriteBuffer(Magic, 4);
    WriteComponent(stream, description.Form);
    for (const auto &component : description.Components)
        WriteComponent(stream, component);
    WriteName(stream, "");
}

TFormDescription ReadFormDescription(TStream &stream) {
    char magic[4] = {};
    // A stream shorter than the mark gets the same error as one with a wrong mark.
    if (stream.Read(magic, 4) != 4 || std::memcmp(magic, Magic, 4) != 0)
        throw Exception(InvalidFormat);
    TFormDescription description;
    // The form's record is mandatory: an end mark in its place makes the description invalid,
    // while an empty component list is fine.
    if (!ReadComponent(stream, description.Form))
        throw Exception(InvalidFormat);
    for (;;) {
        // A new one for each round, because ReadComponent adds to the settings it is given.
        TStoredComponent component;
        if (!ReadComponent(stream, component))
            break;
        description.Components.push_back(std::move(component));
    }
    return description;
}

void RegisterClass(const std::string &className, TClassInfo info) {
    // Registering a name again replaces the earlier entry.
    Classes()[className] = std::move(info);
}

// Null when the class is unknown. The pointer stays good while other classes are registered, since
// a map does not move its entries.
const TClassInfo *FindClass(const std::string &className) {
    const auto found = Classes().find(className);
    return found == Classes().end() ? nullptr : &found->second;
}

// Only the pointer and size are kept, so the bytes must stay in place for as long as forms may be
// read from them.
void RegisterFormResource(const std::string &className, const uint8_t *data, size_t size) {
    Resources()[className] = {data, size};
}

// When nothing is registered, data and size are left as the caller set them.
bool FindFormResource(const std::string &className, const uint8_t *&data, size_t &size) {
    const auto found = Resources().find(className);
    if (found == Resources().end())
        return false;
    data = found->second.Data;
    size = found->second.Size;
    return true;
}

// Like the other accessors below, it converts nothing: the stored tag must match, so the text "5"
// is refused as a number.
int32_t IntegerValue(const TStoredValue &value) {
    if (value.Type != vaInt)
        throw Exception(InvalidValue);
    return value.Int;
}

bool BooleanValue(const TStoredValue &value) {
    if (value.Type != vaTrue && value.Type != vaFalse)
        throw Exception(InvalidValue);
    return value.Type == vaTrue;
}

// The reference points into the value, so it must not be kept longer than the value lives.
const std::string &StringValue(const TStoredValue &value) {
    if (value.Type != vaString)
        throw Exception(InvalidValue);
    return value.Text;
}

// Identifiers and strings share the Text field, and only the tag tells them apart; plain text is
// therefore never taken for a component or handler name.
const std::string &IdentValue(const TStoredValue &value) {
    if (value.Type != vaIdent)
        throw Exception(InvalidValue);
    return value.Text;
}

// An empty identifier means no component and gives null, while a name that is not found is an
// error. The component must already exist, which is why ReadDescription creates them all before
// applying their settings.
TComponent *ComponentValue(const TStoredValue &value, TForm &root) {
    const std::string &name = IdentValue(value);
    if (name.empty())
        return nullptr;
    TComponent *component = root.FindComponent(name);
    if (!component)
        throw Exception("Invalid property value: no component " + name);
    return component;
}

// The form must have filled its Notify table before the description is read. An empty name gets no
// special treatment here and is looked up like any other.
TNotifyEvent NotifyHandler(const TStoredValue &value, TForm &root) {
    const std::string &name = IdentValue(value);
    const auto found = root.Methods().Notify.find(name);
    if (found == root.Methods().Notify.end())
        throw Exception("Method " + name + " not found");
    return found->second;
}

// Must run before a description that uses these classes is read. TForm gets no Create, so it
// supplies settings for the root form but cannot appear as a component in the list.
void RegisterFrameworkClasses() {
    TClassInfo form;
    form.Properties["Caption"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        // The unchecked cast holds because ApplySettings picks setters by the stored class name,
        // or from TForm's for the root alone.
        static_cast<TForm &>(c).Caption = StringValue(v);
    };
    form.Properties["OnActivate"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TForm &>(c).OnActivate = NotifyHandler(v, root);
    };
    form.Properties["OnClick"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TForm &>(c).OnClick = NotifyHandler(v, root);
    };
    form.Properties["OnKeyPress"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        const auto found = root.Methods().KeyPress.find(IdentValue(v));
        if (found == root.Methods().KeyPress.end())
            throw Exception("Method " + v.Text + " not found");
        static_cast<TForm &>(c).OnKeyPress = found->second;
    };
    form.Properties["OnClose"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        const auto found = root.Methods().Close.find(IdentValue(v));
        if (found == root.Methods().Close.end())
            throw Exception("Method " + v.Text + " not found");
        static_cast<TForm &>(c).OnClose = found->second;
    };
    RegisterClass("TForm", form);

    TClassInfo timer;
    timer.Create = [](TComponent *owner) -> TComponent * { return new TTimer(owner); };
    timer.Properties["Interval"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        const int32_t interval = IntegerValue(v);
        // SetInterval is handed an unsigned number, so without this check a stored -1 would become
        // 4294967295.
        if (interval < 0)
            throw Exception(InvalidValue);
        static_cast<TTimer &>(c).SetInterval(static_cast<uint32_t>(interval));
    };
    timer.Properties["Enabled"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TTimer &>(c).SetEnabled(BooleanValue(v));
    };
    timer.Properties["OnTimer"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TTimer &>(c).SetOnTimer(NotifyHandler(v, root));
    };
    RegisterClass("TTimer", timer);
}

// ClassName is virtual, so a derived form that overrides it finds the resource registered under
// its own name.
void TForm::ReadDescription() {
    const uint8_t *data = nullptr;
    size_t size = 0;
    if (!FindFormResource(ClassName(), data, size))
        throw Exception("Resource " + ClassName() + " not found");
    ReadDescription(data, size);
}

void TForm::ReadDescription(const uint8_t *data, size_t size) {
    TReadOnlyMemoryStream stream(data, static_cast<int64_t>(size));
    const TFormDescription description = ReadFormDescription(stream);
    // The names must be equal; a description of a base or derived class is refused before anything
    // on the form changes.
    if (description.Form.ClassName != ClassName())
        throw Exception("Invalid stream format: the description is of " +
                        description.Form.ClassName);
    SetName(description.Form.Name);
    // The form's settings come before the components are made, so its handlers must come from the
    // method tables and not rely on the components listed here.
    ApplySettings(*this, description.Form, *this, description.Form.Name);

    std::vector<TComponent *> made;
    {
        // The read that start-up figures count (the images' and sounds' libraries are most of it).
        const run_stats::TMeasure reading(run_stats::Span::FormRead);
        // Every component first, so that settings can name any of them.
        for (const auto &stored : description.Components) {
            const TClassInfo *info = FindClass(stored.ClassName);
            if (!info || !info->Create)
                throw Exception("Class " + stored.ClassName + " not found");
            // Settings refer to components by name, so an empty name or one already taken is
            // refused.
            if (stored.Name.empty() || FindComponent(stored.Name))
                throw Exception("A component named " + stored.Name + " already exists");
            TComponent *component = info->Create(this);
            component->SetName(stored.Name);
            // The form gets to store the pointer before any component's settings are applied.
            BindComponent(stored.Name, component);
            made.push_back(component);
        }
        // The loop above adds exactly one component for each stored record or throws, so the same
        // index fits both lists.
        for (size_t i = 0; i < made.size(); ++i)
            ApplySettings(*made[i], description.Components[i], *this,
                          description.Components[i].Name);
    }
    // Loaded waits until every component has all its settings, and the form's own comes last,
    // after those of its components.
    for (TComponent *component : made)
        component->Loaded();
    Loaded();
}
