/*
 * Maps a key press and its modifiers to a command, keeping no state. tacticalKeyAction picks one
 * table by the first held modifier and returns its answer, so a key unknown to that table gives
 * None and is not tried in another: Shift+Ctrl+3 does nothing, though Ctrl+3 assigns group 3.
 */
#include "common/TacticalKeys.h"

namespace {

TacticalKeyAction command(TacticalKeyCommand kind, int value = 0) { return TacticalKeyAction{kind, value}; }

TacticalKeyAction shiftAction(OIS::KeyCode key)
{
    switch (key)
    {
    case OIS::KC_H: return command(TacticalKeyCommand::ToggleInterface);
    case OIS::KC_A: return command(TacticalKeyCommand::RefreshCommandedShips);
    case OIS::KC_T: return command(TacticalKeyCommand::CancelWait);
    case OIS::KC_L: return command(TacticalKeyCommand::LaunchAllFighters);
    default: return {};
    }
}

TacticalKeyAction plainAction(OIS::KeyCode key)
{
    switch (key)
    {
    case OIS::KC_DELETE: return command(TacticalKeyCommand::DeleteFocusedMarker);
    case OIS::KC_F: return command(TacticalKeyCommand::FollowSelection);
    case OIS::KC_H: return command(TacticalKeyCommand::HoldPosition);
    case OIS::KC_I: return command(TacticalKeyCommand::Idle);
    case OIS::KC_R: return command(TacticalKeyCommand::TurnOrder);
    case OIS::KC_P: return command(TacticalKeyCommand::PatrolOrder);
    case OIS::KC_M: return command(TacticalKeyCommand::MoveOrder);
    case OIS::KC_T: return command(TacticalKeyCommand::Wait);
    case OIS::KC_L: return command(TacticalKeyCommand::LaunchFighter);
    case OIS::KC_N: return command(TacticalKeyCommand::CreateNavPoint);
    // Negative values keep these four apart from the groups 0 to 9 that the digit keys select with
    // the same command.
    case OIS::KC_F1: return command(TacticalKeyCommand::SelectGroup, -1);
    case OIS::KC_F2: return command(TacticalKeyCommand::SelectGroup, -2);
    case OIS::KC_F3: return command(TacticalKeyCommand::SelectGroup, -3);
    case OIS::KC_F4: return command(TacticalKeyCommand::SelectGroup, -4);
    default: break;
    }
    const int digit = digitOfKey(key);
    // Group 0 is a real group, so "no digit" is tested as below zero.
    return digit < 0 ? TacticalKeyAction{} : command(TacticalKeyCommand::SelectGroup, digit);
}

} // namespace

int digitOfKey(OIS::KeyCode key)
{
    // The codes of 1 to 9 are consecutive, so KC_4 gives 3 + 1 = 4. KC_0 comes after KC_9, not
    // before KC_1, and needs its own test.
    if (key >= OIS::KC_1 && key <= OIS::KC_9)
        return key - OIS::KC_1 + 1;
    return key == OIS::KC_0 ? 0 : -1;
}

TacticalKeyAction tacticalKeyAction(OIS::KeyCode key, bool shift, bool ctrl, bool alt)
{
    if (shift)
        return shiftAction(key);
    const int digit = digitOfKey(key);
    if (ctrl)
        return digit < 0 ? TacticalKeyAction{} : command(TacticalKeyCommand::AssignGroup, digit);
    // Nav points count from 1, so the 0 key stands for the tenth: Alt+3 focuses 3 and Alt+0
    // focuses 10.
    if (alt)
        return digit < 0 ? TacticalKeyAction{} : command(TacticalKeyCommand::FocusNavPoint, digit == 0 ? 10 : digit);
    return plainAction(key);
}
