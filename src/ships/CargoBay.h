// Goods in whole numbers: a storage holds the four resources up to one shared capacity; a bay is a
// storage with the resource type it takes in when goods move into it (it may hold any of them). Ships
// carry bays and docks (ShipDocks.h), a cargo pod carries one bay.
#pragma once
#include <iosfwd>

namespace rapidxml { template <class Ch> class xml_node; }

// 0 energy, 1 food, 2 ore, 3 crew.
enum ResourceType
{
    RESOURCE_ENERGY = 0,
    RESOURCE_FOOD = 1,
    RESOURCE_ORE = 2,
    RESOURCE_CREW = 3
};

class CargoStorage
{
public:
    explicit CargoStorage(int capacity) : capacity(capacity) {}

    // Adds what fits of amount to the type's slot; amount keeps the rest. A type outside 0..3 adds nothing.
    void addResource(int type, int& amount);
    // Takes up to amount of the type and returns what was taken.
    int take(int type, int amount);
    int takeAll(int type);
    int getAmount(int type) const;
    void setAmount(int type, int amount);
    int getTotal() const { return energy + food + ore + crew; }
    int getCapacity() const { return capacity; }
    void setCapacity(int value) { capacity = value; }

private:
    int* slot(int type);

    int capacity;
    int energy = 0;
    int food = 0;
    int ore = 0;
    int crew = 0;
};

class CargoBay
{
public:
    CargoBay(int type, int capacity) : type(type), storage(capacity) {}
    virtual ~CargoBay() = default;

    // Moves the other bay's amount of this bay's type in, as far as it fits; true when the other is now empty.
    bool receiveFrom(CargoBay& other);
    // All of the type when it is this bay's type, else 0.
    int takeAllOf(int resourceType);
    bool isEmpty() const { return storage.getTotal() <= 0; }
    int getType() const { return type; }
    void setType(int value) { type = value; }
    int getCapacity() const { return storage.getCapacity(); }
    void setCapacity(int value) { storage.setCapacity(value); }
    CargoStorage& getStorage() { return storage; }
    const CargoStorage& getStorage() const { return storage; }

    // The "cargoBay" group at level 1 with the four amounts at level 2.
    void saveXml(std::ostream& file) const;
    // The four amounts from a "cargoBay" element.
    void loadXml(const rapidxml::xml_node<char>* element);

protected:
    // The four amounts at level 2, as every bay and dock writes them.
    void saveAmounts(std::ostream& file) const;
    void loadAmounts(const rapidxml::xml_node<char>* element);

    int type;
    CargoStorage storage;
};
