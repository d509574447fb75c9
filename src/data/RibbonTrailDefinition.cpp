/*
 * Reads the look of a ribbon trail in one pass, keeping the header's default for any value not
 * given.
 */
#include "data/RibbonTrailDefinition.h"

#include "common/StringId.h"

RibbonTrailDefinition::RibbonTrailDefinition(XmlNode* top, const std::string&)
{
    readStringIfPresent(objectID, top, "objectID");
    // The class gives id no default, so this assignment has to run for every record.
    id = hashString(objectID);
    readStringIfPresent(materialName, top, "materialName");
    readIntIfPresent(numberOfChains, top, "numberOfChains");
    readIntIfPresent(maxChainElements, top, "maxChainElements");
    readRealIfPresent(widthChange, top, "widthChange");
    readRealIfPresent(initialWidth, top, "initialWidth");
    readColourIfPresent(initialColor, top, "initialColor");
    readColourIfPresent(colorChange, top, "colorChange");
}
