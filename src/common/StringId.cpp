#include "common/StringId.h"

std::int32_t hashString(const char* text)
{
    std::uint32_t hash = 5381;
    for (const char* c = text; c && *c; ++c)
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    return static_cast<std::int32_t>(hash);
}

std::int32_t hashString(const std::string& text)
{
    // Stops at the first zero character, as the id texts read from files always do.
    return hashString(text.c_str());
}
