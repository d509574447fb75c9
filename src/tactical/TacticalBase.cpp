// The base panel: production shares, locks, research share and the base's status.
#include "tactical/Tactical.h"

#include <cmath>
#include <string>

#include <CEGUI/CEGUI.h>

#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "ships/AsteroidBase.h"
#include "ships/Base.h"
#include "tactical/ResearchManager.h"
#include "tactical/TacticalObject.h"
#include "world/PhysicalObject.h"

namespace {

// Picks the player's focused asteroid base, opens its screen and keeps shares, locks and status
// texts in step with it. refreshBaseButtons sets currentBase, and the rest of the code works on
// that pointer and gives up when it is null. A moved slider goes through moveProductionShare,
// which rewrites the shares in the base and then redraws the sliders from them, so the base holds
// the truth and the widgets only mirror it. The flag settingBaseSliders separates such redraws
// from moves by the player. Lock checkboxes work the same way through lockProductFlag, which holds
// one code and so at most one lock.
const char* const ENERGY_SLIDER = "Base/Main/EnergyPopSlider";
const char* const FOOD_SLIDER = "Base/Main/FoodPopSlider";
const char* const ORE_SLIDER = "Base/Main/OrePopSlider";
const char* const RESEARCH_SLIDER = "Base/Main/ResearchPopSlider";
const char* const LOCK_ENERGY = "Base/Main/chkLockEnergy";
const char* const LOCK_FOOD = "Base/Main/chkLockFood";
const char* const LOCK_ORE = "Base/Main/chkLockOre";

// Lock codes as the base stores them; a production resource's code is its resource number plus one.
constexpr int LOCK_NONE = 0;
// The three codes must stay consecutive and add up to 6: moveProductionShare loops from the first
// to the last, and freeShareCode subtracts two of them from 6 to find the third.
constexpr int LOCK_ENERGY_CODE = 1;
constexpr int LOCK_FOOD_CODE = 2;
constexpr int LOCK_ORE_CODE = 3;

// Gives null for a missing window as well as for one that is not a scrollbar, so callers test the
// result.
CEGUI::Scrollbar* scrollbar(const char* name) { return dynamic_cast<CEGUI::Scrollbar*>(findWindow(name)); }

// Expects a fraction, not a percentage: 0.25 becomes 25 before the sign is added.
std::string percentText(float share) { return formatReal(ceilHundredths(share * 100.0f)) + "%"; }

// Returns a reference into the base, so assigning to the result changes the stored share. Any code
// other than energy or food lands on ore, so callers must pass a valid code.
float& shareOf(Base& base, int lockCode)
{
    switch (lockCode)
    {
    case LOCK_ENERGY_CODE: return base.energyPopPercent;
    case LOCK_FOOD_CODE: return base.foodPopPercent;
    default: return base.orePopPercent;
    }
}

// With one share locked, the moved share trades only with the third one.
int freeShareCode(int movedCode, int lockedCode) { return 6 - movedCode - lockedCode; }

} // namespace

// Hides both buttons and drops the base first, so every way out without a match leaves no stale
// base behind.
void Tactical::refreshBaseButtons()
{
    hideWindow("Tactical/btnBase");
    hideWindow("Tactical/btnBuild");
    currentBase = nullptr;
    PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    if (object && object->getType() == OBJECT_ASTEROID_BASE && object->getFactionID() == getPlayerFactionId())
        currentBase = dynamic_cast<AsteroidBase*>(object);
    if (!currentBase)
        return;
    showWindow("Tactical/btnBuild");
    showWindow("Tactical/btnBase");
}

void Tactical::openBaseScreen()
{
    if (!currentBase)
        return;
    // The focused object's name comes first; the base's own name stands in when nothing is
    // focused.
    PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    setWindowText("Base/Main", "Base: " + (object ? object->getName() : currentBase->name));
    syncLockCheckboxes();
    refreshBaseSliders();
    setSheet(baseSheet);
    hideWindow("Base/multiHelp");
    screen = TACTICAL_SCREEN_BASE;
}

void Tactical::refreshBaseSliders()
{
    if (!currentBase)
        return;
    Base& base = *currentBase;
    // Must run before the yields below are written, since they add specialisationBonus.
    base.computeSpecialisationBonus();
    // A share outside 0..1 (an edited save) is clamped by its slider; the event that follows must not
    // write the clamped position back as if the player had moved it.
    settingBaseSliders = true;
    if (CEGUI::Scrollbar* slider = scrollbar(ENERGY_SLIDER))
        slider->setScrollPosition(base.energyPopPercent);
    if (CEGUI::Scrollbar* slider = scrollbar(FOOD_SLIDER))
        slider->setScrollPosition(base.foodPopPercent);
    if (CEGUI::Scrollbar* slider = scrollbar(ORE_SLIDER))
        slider->setScrollPosition(base.orePopPercent);
    if (base.researchManager)
    {
        if (CEGUI::Scrollbar* slider = scrollbar(RESEARCH_SLIDER))
            slider->setScrollPosition(base.researchPopPercent);
        showWindow(RESEARCH_SLIDER);
    }
    else
        hideWindow(RESEARCH_SLIDER);
    // Cleared only after the last slider is set. Leaving the function earlier with the flag still
    // up would make the slider handlers ignore the player.
    settingBaseSliders = false;

    const char* const yields[3] = {"Base/Main/txtEYield", "Base/Main/txtFYield", "Base/Main/txtOYield"};
    for (int type = 0; type < 3; ++type)
    {
        // Index 0, 1 and 2 are energy, food and ore, one less than the lock codes. The bonus is
        // added to the left figure only.
        const float rate = base.productionRate[type] + base.specialisationBonus[type];
        setWindowText(yields[type], formatReal(ceilHundredths(rate)) + "/" +
                                        formatReal(ceilHundredths(base.getProductionRate(type))));
    }
}

void Tactical::refreshBaseScreen()
{
    if (!currentBase)
    {
        showMainScreen();
        return;
    }
    const Base& base = *currentBase;
    setWindowText("Base/Main/txtPopulation",
                  std::to_string(base.getTotalCrew()) + "/" + std::to_string(base.getMaxCrew()));
    setWindowText("Base/Main/txtPNet", std::to_string(base.lastCrewChange));
    setWindowText("Base/Main/txtEnergy", std::to_string(base.energy));
    setWindowText("Base/Main/txtEPP", percentText(base.energyPopPercent));
    setWindowText("Base/Main/txtENet", std::to_string(base.lastEnergyChange));
    setWindowText("Base/Main/txtFood", std::to_string(base.food));
    setWindowText("Base/Main/txtFPP", percentText(base.foodPopPercent));
    setWindowText("Base/Main/txtFNet", std::to_string(base.lastFoodChange));
    setWindowText("Base/Main/txtOre", std::to_string(base.ore));
    setWindowText("Base/Main/txtOPP", percentText(base.orePopPercent));
    setWindowText("Base/Main/txtONet", std::to_string(base.lastOreChange));
    setWindowText("Base/Main/txtProdTimer", formatReal(ceilHundredths(base.timeTillNextProductionConsumption)));

    // Each optional block is hidden in its else branch, because the same windows serve whichever
    // base is opened next.
    if (base.hasStations())
    {
        showWindow("Base/Main/frmStationUpkeep");
        int oreUpkeep = 0;
        int energyUpkeep = 0;
        // Ore comes first in this call, although energy is written first below.
        base.sumStationUpkeep(oreUpkeep, energyUpkeep);
        setWindowText("Base/Main/frmStationUpkeep/txtStatEnergy", std::to_string(energyUpkeep));
        setWindowText("Base/Main/frmStationUpkeep/txtStatOre", std::to_string(oreUpkeep));
        setWindowText("Base/Main/frmStationUpkeep/txtStatPopulation", std::to_string(base.extraConsumers));
    }
    else
        hideWindow("Base/Main/frmStationUpkeep");

    if (base.hasColonyStation())
    {
        showWindow("Base/Main/frmColonyPlatform");
        setWindowText("Base/Main/frmColonyPlatform/txtCrew",
                      std::to_string(base.colonyCrew) + "/" + std::to_string(base.maxColonyCrew));
        setWindowText("Base/Main/frmColonyPlatform/txtFood", " +" + percentText(base.colonyModifier[1]));
        setWindowText("Base/Main/frmColonyPlatform/txtMorale", "Morale Bonus +" + percentText(base.growthModifier));
    }
    else
        hideWindow("Base/Main/frmColonyPlatform");

    if (base.researchManager)
    {
        // Rounded up to whole crew: 10 crew at a share of 0.25 give 2.5, shown as 3.
        const float crew = std::ceil(static_cast<float>(base.getTotalCrew()) * base.researchPopPercent);
        setWindowText("Base/Main/txtResearch",
                      "Research: " + base.researchManager->getActiveName() + " Crew: " + formatReal(crew));
        showWindow("Base/Main/txtResearch");
        setWindowText("Base/Main/txtRPP", percentText(base.researchPopPercent));
        showWindow("Base/Main/txtRPP");
    }
    else
    {
        hideWindow("Base/Main/txtResearch");
        hideWindow("Base/Main/txtRPP");
    }
}

// Turns a slider position into new shares while keeping the sum of the three. Without a lock the
// other two split the remainder evenly; with one, the moved share trades with the only free share.
// A lock code outside the known range changes nothing, and the final refresh puts the slider back.
void Tactical::moveProductionShare(int code, const char* sliderName)
{
    CEGUI::Scrollbar* slider = scrollbar(sliderName);
    if (!currentBase || !slider || settingBaseSliders)
        return;
    Base& base = *currentBase;
    const int lock = base.lockProductFlag;
    // The widget has already moved on screen, so it is set back to the locked share.
    if (lock == code)
    {
        refreshBaseSliders();
        return;
    }
    const float position = slider->getScrollPosition();
    float& share = shareOf(base, code);
    // Going on with an unchanged position would still level the other two: shares of 0.4, 0.5 and
    // 0.1 would become 0.4, 0.3 and 0.3.
    if (position == share)
        return;
    if (lock == LOCK_NONE)
    {
        // A position of 0.5 leaves 0.25 for each of the others, whatever they had before.
        const float rest = (1.0f - position) / 2.0f;
        share = position;
        for (int other = LOCK_ENERGY_CODE; other <= LOCK_ORE_CODE; ++other)
            if (other != code)
                shareOf(base, other) = rest;
    }
    else if (lock >= LOCK_ENERGY_CODE && lock <= LOCK_ORE_CODE)
    {
        float& free = shareOf(base, freeShareCode(code, lock));
        // Negative when the slider goes down, which makes the free share grow. With energy locked
        // at 0.2, food at 0.5 and ore at 0.3, moving food to 0.75 leaves ore 0.05; moving it to
        // 0.9 stops food at 0.8 and ore at 0.
        const float change = position - share;
        if (free - change >= 0.0f)
        {
            free = free - change;
            share = position;
        }
        else
        {
            // The free share runs dry before the slider's position: the sum stays whole.
            share = share + free;
            free = 0.0f;
        }
    }
    refreshBaseSliders();
}

void Tactical::syncLockCheckboxes()
{
    if (!currentBase)
        return;
    // The local copy fixes the code for all three boxes, even if setting one of them runs a
    // handler that alters lockProductFlag.
    const int lock = currentBase->lockProductFlag;
    if (lock < LOCK_NONE || lock > LOCK_ORE_CODE)
        return;
    setCheckboxSelected(LOCK_ENERGY, lock == LOCK_ENERGY_CODE);
    setCheckboxSelected(LOCK_FOOD, lock == LOCK_FOOD_CODE);
    setCheckboxSelected(LOCK_ORE, lock == LOCK_ORE_CODE);
}

bool Tactical::anyLockTicked() const
{
    return isCheckboxSelected(LOCK_ENERGY) || isCheckboxSelected(LOCK_FOOD) || isCheckboxSelected(LOCK_ORE);
}

// Ticking a box takes the lock over from another one, and the sync then unticks the old box. If
// that untick reports back here, anyLockTicked still finds the new box and the lock survives.
void Tactical::lockChanged(int code, const char* checkbox)
{
    if (!currentBase)
        return;
    if (isCheckboxSelected(checkbox))
        currentBase->lockProductFlag = code;
    else if (!anyLockTicked())
        currentBase->lockProductFlag = LOCK_NONE;
    syncLockCheckboxes();
}

bool Tactical::onBaseClicked(const CEGUI::EventArgs&)
{
    if (currentBase)
        openBaseScreen();
    return true;
}

bool Tactical::onBaseHelpClicked(const CEGUI::EventArgs&)
{
    toggleWindow("Base/multiHelp");
    return true;
}

bool Tactical::onEnergySliderMoved(const CEGUI::EventArgs&)
{
    moveProductionShare(LOCK_ENERGY_CODE, ENERGY_SLIDER);
    return true;
}

bool Tactical::onFoodSliderMoved(const CEGUI::EventArgs&)
{
    moveProductionShare(LOCK_FOOD_CODE, FOOD_SLIDER);
    return true;
}

bool Tactical::onOreSliderMoved(const CEGUI::EventArgs&)
{
    moveProductionShare(LOCK_ORE_CODE, ORE_SLIDER);
    return true;
}

// The research share stands apart from the other three: no lock applies and nothing is taken from
// them.
bool Tactical::onResearchSliderMoved(const CEGUI::EventArgs&)
{
    CEGUI::Scrollbar* slider = scrollbar(RESEARCH_SLIDER);
    if (!currentBase || !slider || settingBaseSliders)
        return true;
    currentBase->researchPopPercent = slider->getScrollPosition();
    refreshBaseSliders();
    return true;
}

bool Tactical::onLockEnergyChanged(const CEGUI::EventArgs&)
{
    lockChanged(LOCK_ENERGY_CODE, LOCK_ENERGY);
    return true;
}

bool Tactical::onLockFoodChanged(const CEGUI::EventArgs&)
{
    lockChanged(LOCK_FOOD_CODE, LOCK_FOOD);
    return true;
}

bool Tactical::onLockOreChanged(const CEGUI::EventArgs&)
{
    lockChanged(LOCK_ORE_CODE, LOCK_ORE);
    return true;
}
