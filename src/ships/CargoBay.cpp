/*
 * Keeps the four amounts of a storage and moves goods between bays. The methods that change an
 * amount find their field through slot, whose null for an unknown code makes them do nothing. Only
 * addResource checks the capacity, which all four resources share; setAmount, and loadAmounts
 * through it, write the figure as given, so a storage can end up over its capacity.
 */
#include "ships/CargoBay.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"

int* CargoStorage::slot(int type)
{
    switch (type)
    {
    case RESOURCE_ENERGY:
        return &energy;
    case RESOURCE_FOOD:
        return &food;
    case RESOURCE_ORE:
        return &ore;
    case RESOURCE_CREW:
        return &crew;
    default:
        return nullptr;
    }
}

void CargoStorage::addResource(int type, int& amount)
{
    int* target = slot(type);
    if (!target || amount <= 0)
        return;
    // A storage loaded over its capacity has no room, not a negative one.
    const int room = std::max(0, capacity - getTotal());
    // With capacity 100 and 80 held in all, room is 20: an amount of 15 goes in whole and becomes
    // 0, while 50 adds 20 and leaves 30 in amount for the caller.
    if (amount < room)
    {
        *target += amount;
        amount = 0;
        return;
    }
    *target += room;
    amount -= room;
}

int CargoStorage::take(int type, int amount)
{
    int* source = slot(type);
    if (!source || amount <= 0)
        return 0;
    const int taken = std::min(*source, amount);
    *source -= taken;
    return taken;
}

int CargoStorage::takeAll(int type)
{
    int* source = slot(type);
    if (!source)
        return 0;
    const int taken = *source;
    *source = 0;
    return taken;
}

int CargoStorage::getAmount(int type) const
{
    switch (type)
    {
    case RESOURCE_ENERGY:
        return energy;
    case RESOURCE_FOOD:
        return food;
    case RESOURCE_ORE:
        return ore;
    case RESOURCE_CREW:
        return crew;
    default:
        return 0;
    }
}

void CargoStorage::setAmount(int type, int amount)
{
    if (int* target = slot(type))
        *target = amount;
}

bool CargoBay::receiveFrom(CargoBay& other)
{
    // The goods leave the other bay first, and addResource then cuts offered down to what found no
    // room. The slot just emptied reads 0, so putting the rest back restores exactly that: 50
    // offered with room for 30 leaves 20 there. Goods of other types in that bay stay put and make
    // the result false.
    int offered = other.storage.takeAll(type);
    storage.addResource(type, offered);
    // What did not fit stays with the other bay.
    other.storage.setAmount(type, other.storage.getAmount(type) + offered);
    return other.isEmpty();
}

int CargoBay::takeAllOf(int resourceType)
{
    return resourceType == type ? storage.takeAll(resourceType) : 0;
}

void CargoBay::saveAmounts(std::ostream& file) const
{
    writeRealElement(file, "energy", storage.getAmount(RESOURCE_ENERGY), 2);
    writeRealElement(file, "food", storage.getAmount(RESOURCE_FOOD), 2);
    writeRealElement(file, "ore", storage.getAmount(RESOURCE_ORE), 2);
    writeRealElement(file, "crew", storage.getAmount(RESOURCE_CREW), 2);
}

void CargoBay::loadAmounts(const rapidxml::xml_node<char>* element)
{
    storage.setAmount(RESOURCE_ENERGY, readIntChild(element, "energy"));
    storage.setAmount(RESOURCE_FOOD, readIntChild(element, "food"));
    storage.setAmount(RESOURCE_ORE, readIntChild(element, "ore"));
    storage.setAmount(RESOURCE_CREW, readIntChild(element, "crew"));
}

void CargoBay::saveXml(std::ostream& file) const
{
    writeTag(file, "cargoBay", 1);
    saveAmounts(file);
    writeTag(file, "/cargoBay", 1);
}

void CargoBay::loadXml(const rapidxml::xml_node<char>* element)
{
    if (element)
        loadAmounts(element);
}
