// Ownership of components: an owner frees what it owns, newest first.
#include "Component.h"

#include <algorithm>

// Keeps each owner's list of components: a component joins it when constructed and leaves it when
// destroyed, unless the owner is being destroyed too.
TComponent::TComponent(TComponent* owner) : owner(owner)
{
    if (owner)
        owner->components.push_back(this);
}

TComponent::~TComponent()
{
    destroying = true;
    DestroyComponents();
    if (owner && !owner->destroying)
        std::erase(owner->components, this);
}

bool TComponent::Destroying() const
{
    for (const TComponent* c = this; c; c = c->owner)
        if (c->destroying)
            return true;
    return false;
}

void TComponent::DestroyComponents()
{
    while (!components.empty()) {
        TComponent* last = components.back();
        // Off the list before the delete, so the list never holds a freed component.
        components.pop_back();
        delete last;
    }
}
