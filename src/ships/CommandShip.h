// STAND-IN until the command ship's upgrades are written: the game's command-ship controller knows
// its ship and lets go of it when the ship leaves the world.
#pragma once

class PhysicalObject;

class CommandShip
{
public:
    CommandShip() = default;
    void init(PhysicalObject* commandShip) { ship = commandShip; }
    PhysicalObject* getShip() const { return ship; }
    void onObjectRemoved(PhysicalObject* object)
    {
        if (object == ship)
            ship = nullptr;
    }

private:
    PhysicalObject* ship = nullptr;
};
