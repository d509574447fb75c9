// What a state may ask of the manager that owns the stack.
#pragma once
#include <string>

class AppState;

class AppStateListener
{
public:
    virtual ~AppStateListener() = default;
    virtual void manageAppState(const std::string& name, AppState* state) = 0;
    virtual AppState* findByName(const std::string& name) = 0;
    virtual void changeAppState(AppState* state) = 0;
    virtual bool pushAppState(AppState* state) = 0;
    virtual void popAppState() = 0;
    virtual void shutdown() = 0;
};
