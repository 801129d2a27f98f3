// SPDX-License-Identifier: GPL-2.0-or-later
// The form's stored description: written and read back, components made and set from it, and
// every failure naming the component and the property path.
#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/Filer.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "framework/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using V = TStoredValue;

// A persistent object with one binary property, "Data"; a first byte 0xFF is refused.
class TBlob : public TPersistent {
  public:
    // Left empty, the property is not written at all, as the last argument below tells the filer.
    std::vector<uint8_t> Bytes;
    void DefineProperties(TFiler &filer) override {
        filer.DefineBinaryProperty(
            "Data",
            [this](TStream &s) {
                // The stream handed in holds this one value, so its size is the length of the
                // data: 3 for the {1, 2, 3} that Good() stores.
                Bytes.resize(static_cast<size_t>(s.Size()));
                s.ReadBuffer(Bytes.data(), s.Size());
                // The emptiness test comes first because an empty value is allowed and has no
                // first byte. The text thrown here ends up behind the property path in the error
                // box.
                if (!Bytes.empty() && Bytes[0] == 0xFF)
                    throw Exception("broken");
            },
            [this](TStream &s) { s.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size())); },
            !Bytes.empty());
    }
};

// Gives the tests a component with an object inside it, so that a setting can carry a dotted path
// such as Blob.Data.
class THolder : public TComponent {
  public:
    using TComponent::TComponent;
    TBlob Blob;
    // Counts the calls, so a test can tell one call after loading from none or several.
    int LoadedCalls = 0;
    void Loaded() override { ++LoadedCalls; }
    // The name given here is the first part of the path. The pointer refers to a member, so it is
    // good only as long as the holder lives and must not be deleted.
    std::vector<std::pair<std::string, TPersistent *>> PublishedPersistents() override {
        return {{"Blob", &Blob}};
    }
};

class TDescribedForm : public TForm {
  public:
    // The handlers are entered under their stored names in the constructor, because the settings
    // that refer to them, Tick and Key, are applied to a form that already exists.
    explicit TDescribedForm(TComponent *owner) : TForm(owner) {
        FMethods.Notify["Tick"] = [this](TComponent *) { ++Ticks; };
        FMethods.KeyPress["Key"] = [](TComponent *, char &) {};
    }
    TTimer *Timer = nullptr;
    THolder *Holder = nullptr;
    int Ticks = 0;
    // Connects the made components to the fields by name. A component of another type under one of
    // these names leaves the field null, since dynamic_cast then yields null.
    void BindComponent(const std::string &name, TComponent *component) override {
        if (name == "Timer")
            Timer = dynamic_cast<TTimer *>(component);
        if (name == "Holder")
            Holder = dynamic_cast<THolder *>(component);
    }
    std::string ClassName() const override { return "TDescribedForm"; }
};

// The sound starting point that the failure cases spoil. They reach into it by position: component
// 0 is the timer with Interval first and OnTimer third, component 1 the holder. The broken tag
// case also relies on Caption being the form's first setting, so keep the order.
TFormDescription Good() {
    TFormDescription d;
    d.Form = {"TDescribedForm",
              "Main",
              {{"Caption", V::String("Vorlan")}, {"OnKeyPress", V::Ident("Key")}}};
    d.Components = {
        {"TTimer",
         "Timer",
         {{"Interval", V::Integer(250)},
          {"Enabled", V::Boolean(false)},
          {"OnTimer", V::Ident("Tick")}}},
        {"THolder", "Holder", {{"Blob.Data", V::Binary({1, 2, 3})}}},
    };
    return d;
}

class Description : public ::testing::Test {
  protected:
    // The manual clock goes in before anything that measures time is made, so time moves only when
    // a test advances it. THolder is known to the tests alone and needs its own factory, or its
    // stored class name would not be found.
    void SetUp() override {
        platform::SetClock(&clock);
        RegisterFrameworkClasses();
        TClassInfo holder;
        holder.Create = [](TComponent *owner) -> TComponent * { return new THolder(owner); };
        RegisterClass("THolder", holder);
        app = std::make_unique<TApplication>();
        app->SetTitle("Vorlan");
        // Collects the messages in place of showing them, so a test can count and compare them.
        app->ErrorBox = [this](const std::string &, const std::string &text) {
            boxes.push_back(text);
        };
    }
    // The application goes first, while the clock that its form's timer runs on is still
    // installed.
    void TearDown() override {
        app.reset();
        platform::SetClock(nullptr);
    }
    // Takes the whole way a real form takes: written to bytes, registered under its class name,
    // then created by the application. Returns null when creation fails; the reason is then in
    // boxes.
    TDescribedForm *Load(const TFormDescription &d) {
        TMemoryStream stream;
        WriteFormDescription(stream, d);
        // Kept in the fixture, not in a local, so that the registered pointer stays good after
        // Load returns.
        bytes = stream.TakeBytes();
        RegisterFormResource("TDescribedForm", bytes.data(), bytes.size());
        TDescribedForm *form = nullptr;
        app->CreateForm(form);
        return form;
    }

    platform::TManualClock clock;
    std::unique_ptr<TApplication> app;
    std::vector<uint8_t> bytes;
    std::vector<std::string> boxes;
};

TEST_F(Description, ComponentsAreMadeInOrderAndSetFromTheirSettings) {
    TDescribedForm *form = Load(Good());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), "Main");
    EXPECT_EQ(form->Caption, "Vorlan");
    EXPECT_TRUE(form->OnKeyPress);
    ASSERT_NE(form->Timer, nullptr);
    ASSERT_NE(form->Holder, nullptr);
    EXPECT_EQ(form->Components(0), form->Timer);
    EXPECT_EQ(form->Timer->Interval(), 250u);
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->Holder->Blob.Bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(form->Holder->LoadedCalls, 1);
    // The handler named is the one wired.
    form->Timer->SetEnabled(true);
    // The timer was stored switched off, so its period starts at the SetEnabled above. Advancing
    // by exactly the stored 250 makes one tick due.
    clock.Advance(250);
    app->ProcessMessage();
    EXPECT_EQ(form->Ticks, 1);
}

TEST_F(Description, FailuresNameTheComponentAndThePropertyPath) {
    struct Case {
        const char *what;
        // Changes one thing in a fresh copy of Good(), so that only that change can cause the
        // failure.
        std::function<void(TFormDescription &)> spoil;
        const char *text;
    };
    // The expected texts show what is known at each failure: an unknown class has no component to
    // name yet, while a bad setting gives the component and its full path. The wrong type case
    // also shows that the string "200" is not turned into a number.
    const Case cases[] = {
        {"unknown class", [](TFormDescription &d) { d.Components[0].ClassName = "TNope"; },
         "Class TNope not found."},
        {"unknown property",
         [](TFormDescription &d) { d.Components[0].Settings[0].first = "Intervall"; },
         "Error reading Timer.Intervall: Property Intervall does not exist."},
        {"wrong type",
         [](TFormDescription &d) { d.Components[0].Settings[0].second = V::String("200"); },
         "Error reading Timer.Interval: Invalid property value."},
        {"unknown handler",
         [](TFormDescription &d) { d.Components[0].Settings[2].second = V::Ident("Tock"); },
         "Error reading Timer.OnTimer: Method Tock not found."},
        {"binary value refused",
         [](TFormDescription &d) { d.Components[1].Settings[0].second = V::Binary({0xFF}); },
         "Error reading Holder.Blob.Data: broken."},
        {"binary value nobody defines",
         [](TFormDescription &d) { d.Components[1].Settings[0].first = "Blob.Other"; },
         "Error reading Holder.Blob.Other: Property Blob.Other does not exist."},
        {"two components of one name", [](TFormDescription &d) { d.Components[1].Name = "Timer"; },
         "A component named Timer already exists."},
    };
    for (const Case &c : cases) {
        boxes.clear();
        TFormDescription d = Good();
        c.spoil(d);
        EXPECT_EQ(Load(d), nullptr) << c.what;
        EXPECT_EQ(app->MainForm(), nullptr) << c.what;
        // Stops the test before boxes[0] is read from an empty list. Exactly one box also means
        // that a failure is reported once.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0], c.text) << c.what;
        // The half-made form must not stay behind as a component of the application.
        EXPECT_EQ(app->ComponentCount(), 0) << c.what;
    }
}

// Calls the reader directly, with no application in between, so the exceptions arrive with their
// own bare texts and not in an error box.
TEST_F(Description, BrokenBytesAreRefused) {
    TMemoryStream stream;
    WriteFormDescription(stream, Good());
    const std::vector<uint8_t> good = stream.TakeBytes();
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *text;
    };
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    std::vector<uint8_t> tag = good;
    // The sum steps over the 4 byte signature, a length byte and the 14 letters of TDescribedForm,
    // a length byte and Main, then a length byte and the 7 letters of Caption. That gives byte 32.
    // Renaming any of these in Good() moves the tag.
    tag[4 + 1 + 14 + 1 + 4 + 1 + 7] = 0x55; // the Caption's value tag
    const Case cases[] = {
        {"magic", magic, "Invalid stream format"},
        {"cut short", cut, "Stream read error"},
        {"unknown value tag", tag, "Invalid stream format"},
    };
    for (const Case &c : cases) {
        TMemoryStream in(c.bytes);
        try {
            ReadFormDescription(in);
            // Reached only when the broken bytes were accepted. It records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << c.what;
        } catch (const Exception &e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
        }
    }
    // Written and read again, it is the same description.
    TMemoryStream in(good);
    const TFormDescription back = ReadFormDescription(in);
    TMemoryStream again;
    WriteFormDescription(again, back);
    // Comparing the bytes covers the whole description without needing a comparison for its type.
    EXPECT_EQ(again.Bytes(), good);
}
} // namespace
