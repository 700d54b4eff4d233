#include "physics/Object.h"

namespace physics
{
void Object::ReleaseObject(Object* aObject)
{
    // Example: a count of 1 falls to 0 and deletes. An object that was never referenced is deleted
    // by its first release.
    if (--aObject->myReferenceCount < 1)
        delete aObject;
}
} // namespace physics
