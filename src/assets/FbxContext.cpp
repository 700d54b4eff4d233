/*
 * Creates the shared context at most once and releases it, resetting the pointer to null.
 */
#include "assets/FbxContext.h"

void FbxContext::Create()
{
    if (ourInstance)
        return;
    ourInstance = new FbxContext();
}

void FbxContext::Destroy()
{
    if (!ourInstance)
        return;
    delete ourInstance;
    ourInstance = nullptr;
}
