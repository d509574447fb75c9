// Numbers for the live instances of one kind of sound owner: each instance takes the lowest free number and
// gives it back when it goes, so the usual single instance keeps the plain sound names and a second live one
// never asks the sound layer for a name the first still holds.
#pragma once
#include <set>

class NameSlots
{
public:
    int take()
    {
        int slot = 0;
        while (live.count(slot))
            ++slot;
        live.insert(slot);
        return slot;
    }
    void release(int slot) { live.erase(slot); }

private:
    std::set<int> live;
};
