// The tactical map's key commands: which one a key press gives under the held modifiers. Only the first
// modifier block that is held counts (Shift, then Ctrl, then Alt, then none), so Shift+H hides the
// interface and never also orders a hold.
#pragma once
#include <OISKeyboard.h>

enum class TacticalKeyCommand
{
    None,
    ToggleInterface,
    RefreshCommandedShips,
    CancelWait,
    LaunchAllFighters,
    AssignGroup,   // value: group 0..9
    FocusNavPoint, // value: nav point 1..10
    DeleteFocusedMarker,
    FollowSelection,
    HoldPosition,
    Idle,
    TurnOrder,
    PatrolOrder,
    MoveOrder,
    Wait,
    LaunchFighter,
    CreateNavPoint,
    SelectGroup // value: group 0..9, or -1..-4 for the special selections of F1..F4
};

struct TacticalKeyAction
{
    TacticalKeyCommand command = TacticalKeyCommand::None;
    int value = 0;
};

TacticalKeyAction tacticalKeyAction(OIS::KeyCode key, bool shift, bool ctrl, bool alt);

// 0..9 for the digit keys of the main keyboard, -1 for any other key.
int digitOfKey(OIS::KeyCode key);
