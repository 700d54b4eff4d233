#pragma once
// Base of every physics wrapper: a hand-kept reference count. The creating operation hands its
// caller one reference, each further holder adds one, and Release drops one and deletes the object
// once the count falls below 1. Counts are plain integers: a count changes on the thread that
// creates or destroys its holder.

#include <type_traits>

namespace physics
{
class Object
{
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Nothing for a null holder; the holder's pointer is left as it is.
    template <typename T>
    static void Release(T** aHolder)
    {
        static_assert(std::is_base_of_v<Object, T>, "Release takes the address of a physics object pointer");
        if (aHolder && *aHolder)
            ReleaseObject(*aHolder);
    }

    void AddReference() { ++myReferenceCount; }
    int GetReferenceCount() const { return myReferenceCount; }

protected:
    Object() = default;

private:
    static void ReleaseObject(Object* aObject);

    int myReferenceCount = 0;
};
} // namespace physics
