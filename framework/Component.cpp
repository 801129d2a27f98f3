// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Component.h"

#include <algorithm>

// Keeps the ownership tree: the constructor enters a component in its owner's list, and the
// destructor deletes what the component owns before taking it out of that list. The other
// components in the list hear of both changes through Notification.
TComponent::TComponent(TComponent *owner) : FOwner(owner) {
    if (FOwner)
        FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FDestroying = true;
    // The owned components go first, last made first; each leaves the list as it goes.
    while (!FComponents.empty())
        delete FComponents.back();
    // The derived parts are already destroyed here, so receivers may compare the pointer but not
    // use it as its former type.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent *TComponent::FindComponent(const std::string &name) const {
    for (TComponent *c : FComponents)
        if (c->FName == name)
            return c;
    return nullptr;
}

void TComponent::Notification(TComponent *, TOperation) {}

void TComponent::InsertComponent(TComponent *component) {
    FComponents.push_back(component);
    for (TComponent *c : FComponents)
        if (c != component)
            c->Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *component) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                      FComponents.end());
    // The owner itself is told of removals, but not of insertions.
    Notification(component, TOperation::opRemove);
    for (TComponent *c : FComponents)
        c->Notification(component, TOperation::opRemove);
}
