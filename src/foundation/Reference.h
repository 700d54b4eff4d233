#pragma once
// Non-owning links that clear themselves: a dying target nulls every link to it, a dying link
// leaves its target's list. No locking here; the owner of a target serialises changes to its links.

#include <algorithm>
#include <functional>
#include <vector>

namespace CommonUtilities
{
class GenericReference;

class Referable
{
public:
    Referable() = default;
    // Links point at one object; a copy starts with none.
    Referable(const Referable&) {}
    Referable& operator=(const Referable&) { return *this; }
    virtual ~Referable() { ReleaseReferences(); }

    void ReleaseReferences();

    const std::vector<GenericReference*>& GetReferences() const { return myReferences; }

private:
    friend class GenericReference;
    std::vector<GenericReference*> myReferences;
};

class GenericReference
{
public:
    GenericReference() = default;
    explicit GenericReference(Referable* aTarget) { Attach(aTarget); }
    GenericReference(GenericReference&& aOther) noexcept
    {
        Referable* target = aOther.myTarget;
        aOther.Reset();
        Attach(target);
    }
    GenericReference(const GenericReference& aOther) { Attach(aOther.myTarget); }
    GenericReference& operator=(const GenericReference& aOther)
    {
        if (this != &aOther)
            Bind(aOther.myTarget);
        return *this;
    }
    GenericReference& operator=(GenericReference&& aOther) noexcept
    {
        if (this != &aOther)
        {
            Referable* target = aOther.myTarget;
            aOther.Reset();
            Bind(target);
        }
        return *this;
    }
    virtual ~GenericReference() { Reset(); }

    void Bind(Referable* aTarget)
    {
        Reset();
        Attach(aTarget);
    }

    void Reset()
    {
        if (!myTarget)
            return;
        auto& list = myTarget->myReferences;
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end())
            list.erase(it);
        myTarget = nullptr;
    }

    Referable* GetGeneric() const { return myTarget; }
    explicit operator bool() const { return myTarget != nullptr; }

private:
    friend class Referable;
    void Attach(Referable* aTarget)
    {
        myTarget = aTarget;
        if (myTarget)
            myTarget->myReferences.push_back(this);
    }

    Referable* myTarget = nullptr;
};

inline void Referable::ReleaseReferences()
{
    // Walk a copy: each step takes an entry out of the list itself.
    const std::vector<GenericReference*> links = myReferences;
    for (GenericReference* link : links)
    {
        if (auto it = std::find(myReferences.begin(), myReferences.end(), link); it != myReferences.end())
            myReferences.erase(it);
        link->myTarget = nullptr;
    }
    myReferences.clear();
}

template <typename T>
class Reference : public GenericReference
{
public:
    Reference() = default;
    Reference(T* aTarget) : GenericReference(aTarget) {}
    Reference(Reference&&) noexcept = default;
    Reference(const Reference&) = default;
    Reference& operator=(const Reference&) = default;
    Reference& operator=(Reference&&) noexcept = default;

    T* Get() const { return static_cast<T*>(GetGeneric()); }
    T* operator->() const { return Get(); }

    // Ordered by target address, also against a plain pointer (for look-ups without a link).
    friend bool operator<(const Reference& a, const Reference& b) { return std::less<const T*>()(a.Get(), b.Get()); }
    friend bool operator<(const Reference& a, const T* b) { return std::less<const T*>()(a.Get(), b); }
    friend bool operator<(const T* a, const Reference& b) { return std::less<const T*>()(a, b.Get()); }
};
} // namespace CommonUtilities
