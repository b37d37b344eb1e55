#pragma once
// Base of every manager: created in a fixed order by the application, reached through one accessor each.

namespace Engine
{

class CSingleton
{
public:
    virtual bool Init() { return true; }
    virtual ~CSingleton() = default;
};

// Gives a manager class its one global accessor, T::Instance(), set while the manager lives.
template <class T> class CSingletonOf : public CSingleton
{
public:
    static T* Instance() { return sInstance; }

private:
    friend class CApplication;
    static inline T* sInstance = nullptr;

public:
    // Used by the application when it creates and destroys managers, and by tests that build one alone.
    static void SetInstance(T* iInstance) { sInstance = iInstance; }
};

} // namespace Engine
