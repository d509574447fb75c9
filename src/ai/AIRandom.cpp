/*
 * Draws random numbers for the AI from one replaceable source shared by all callers, falling back
 * to randomInt while none is set.
 */
#include "ai/AIRandom.h"

#include "common/MathFunctions.h"

namespace {
// Built on first use, so it is ready whichever caller comes first.
std::function<int(int)>& source()
{
    static std::function<int(int)> current;
    return current;
}
} // namespace

int aiRandomInt(int n)
{
    if (n <= 0)
        return 0;
    if (source())
    {
        const int draw = source()(n);
        // A loaded die still has only n faces.
        return draw < 0 ? 0 : (draw >= n ? n - 1 : draw);
    }
    return randomInt(n);
}

void setAIRandomSource(std::function<int(int)> replacement)
{
    source() = std::move(replacement);
}
