#include "app/AppState.h"

AppState* AppState::findStateByName(const std::string& name) const
{
    return parent ? parent->findByName(name) : nullptr;
}
