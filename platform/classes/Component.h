// TObject, the root of the class library, and TComponent, which is freed by its owner.
#pragma once

#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// A component is freed by its owner, newest first, when the owner is freed.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner; }
    // True while this component or one of its owners is being destroyed.
    bool Destroying() const;

protected:
    void BeginDestroy() { destroying = true; }
    void DestroyComponents();

private:
    TComponent* owner;
    std::vector<TComponent*> components;
    bool destroying = false;
};
