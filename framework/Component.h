// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Components: named persistent objects that own the components made with them as owner.
#include "framework/Persistent.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    const std::string &Name() const { return FName; }
    void SetName(const std::string &name) { FName = name; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent *Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    TComponent *FindComponent(const std::string &name) const;

    // Called on every component of the owner when a sibling is added or goes away, so that
    // references to it can be dropped.
    virtual void Notification(TComponent *component, TOperation operation);
    // Called once every stored setting of the owner's description has been read.
    virtual void Loaded() {}
    // Persistent objects published by this component, by property name, whose own values
    // (binary properties) are stored with the form: e.g. {"Images", &images}.
    virtual std::vector<std::pair<std::string, TPersistent *>> PublishedPersistents() { return {}; }
    std::string ClassName() const override { return "TComponent"; }

  private:
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);

    TComponent *FOwner = nullptr;
    std::string FName;
    std::vector<TComponent *> FComponents;
    bool FDestroying = false;
};
