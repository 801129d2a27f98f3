// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Component.h"
#include "framework/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Writes what happens to it into a shared log.
class Probe : public TComponent {
  public:
    Probe(TComponent *owner, std::string name, std::vector<std::string> &log)
        : TComponent(owner), FLog(log) {
        SetName(std::move(name));
    }
    ~Probe() override { FLog.push_back("destroy " + Name()); }
    void Notification(TComponent *component, TOperation operation) override {
        TComponent::Notification(component, operation);
        Seen.push_back(component);
        FLog.push_back(Name() +
                       (operation == TOperation::opInsert ? " sees insert " : " sees remove ") +
                       component->Name());
    }

    std::vector<TComponent *> Seen;

  private:
    std::vector<std::string> &FLog;
};

TEST(Component, OwnedComponentsGoWithTheirOwnerLastMadeFirst) {
    std::vector<std::string> log;
    auto *form = new TComponent(nullptr);
    new Probe(form, "a", log);
    new Probe(form, "b", log);
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent("b")->Name(), "b");
    EXPECT_EQ(form->FindComponent("c"), nullptr);
    log.clear();

    delete form;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy b", "a sees remove b", "destroy a"}));
}

TEST(Component, SiblingsHearOfInsertionAndRemoval) {
    std::vector<std::string> log;
    TComponent form(nullptr);
    auto *a = new Probe(&form, "a", log);
    auto *b = new Probe(&form, "b", log);
    // b is told while still being made, before it has a name; a hears of it.
    EXPECT_EQ(log, (std::vector<std::string>{"a sees insert "}));
    EXPECT_EQ(a->Seen, (std::vector<TComponent *>{b}));
    log.clear();

    delete a; // freed on its own: it leaves the owner's list and the others are told
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a", "b sees remove a"}));
}

TEST(Component, OwnedTreesAreFreedDepthFirst) {
    std::vector<std::string> log;
    {
        TComponent form(nullptr);
        auto *panel = new Probe(&form, "panel", log);
        new Probe(panel, "button", log);
        EXPECT_EQ(form.ComponentCount(), 1);
        EXPECT_EQ(panel->ComponentCount(), 1);
        EXPECT_EQ(panel->Owner(), &form);
        log.clear();
    }
    // The panel's own destructor runs first, then its components go, then it leaves the form.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy panel", "destroy button"}));
}

TEST(Component, UnknownAssignmentIsRefusedByName) {
    TComponent a(nullptr);
    TComponent b(nullptr);
    try {
        a.Assign(b);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
    }
}
} // namespace
