#pragma once
// GL is called from one thread only: the one that initialised the RHI. The check runs in every
// build, since a GL call from another thread corrupts the context silently.

namespace RhiThread
{
// Makes the calling thread the GL thread.
void SetMainThread();
// Forgets the GL thread (the RHI is gone).
void ClearMainThread();
bool IsMainThread();
// Logs a fatal line naming the operation and aborts when called off the GL thread.
void CheckMainThread(const char* anOperation);
} // namespace RhiThread
