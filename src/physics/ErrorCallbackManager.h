#pragma once
// Turns a report of a broken invariant inside the physics wrapper into an error line, and stops in
// an attached debugger. Bullet reports no errors of its own; any thread may call this.

class ErrorCallbackManager
{
public:
    virtual ~ErrorCallbackManager() = default;
    virtual void reportError(int aCode, const char* aMessage, const char* aFile, int aLine);
};
