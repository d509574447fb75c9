// The one live object of a class, reachable from anywhere in the process: set by its constructor once the
// object is whole, cleared by its destructor. OGRE's own singleton template records `this` as the derived
// class while only the base exists yet, which the undefined-behaviour sanitizer rightly rejects.
#pragma once
#include <cassert>

template <class T>
class ProcessWide
{
public:
    static T* getSingletonPtr() { return instance; }
    static T& getSingleton()
    {
        assert(instance);
        return *instance;
    }

protected:
    ProcessWide() = default;
    ~ProcessWide() = default;
    static void becomeCurrent(T* self)
    {
        assert(!instance);
        instance = self;
    }
    static void stopBeingCurrent(T* self)
    {
        if (instance == self)
            instance = nullptr;
    }

private:
    static inline T* instance = nullptr;
};
