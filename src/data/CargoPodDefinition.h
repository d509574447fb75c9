// A cargo pod: a small mover carrying one load of one resource.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class CargoPodDefinition : public MoverDefinition
{
public:
    explicit CargoPodDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    CargoBayEntry cargo;
};
