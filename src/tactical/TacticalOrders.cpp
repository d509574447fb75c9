// Orders to the commanded ships: the immediate orders, move routes with waypoints, patrol circles and turn
// arrows placed on the map, and the right-click orders.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

void Tactical::orderCancelWait() {}
void Tactical::orderHoldPosition() {}
void Tactical::orderIdle() {}
void Tactical::orderWait() {}
void Tactical::orderRetreat() {}
void Tactical::orderClearTarget() {}
void Tactical::orderClearOrders() {}
void Tactical::beginTurnOrder() {}
void Tactical::beginPatrolOrder() {}
void Tactical::beginMoveOrder() {}

bool Tactical::orderOnObject(TacticalObject*) { return false; }
bool Tactical::orderOnNavPoint(TacticalObject*) { return false; }
bool Tactical::orderAtEmptySpace() { return false; }
void Tactical::duplicateRoutePoint() {}
void Tactical::issueMoveRoute() {}
void Tactical::issuePatrolOrder() {}
void Tactical::issueTurnOrder() {}
void Tactical::endOrderPlacement() {}
void Tactical::clearRoutePoints() {}
void Tactical::clearRouteVisuals() {}
void Tactical::destroyCommandEntity() {}
void Tactical::destroyCommandNode() {}
void Tactical::drawRouteLines() {}
void Tactical::refreshPatrolRadiusText() {}
void Tactical::dragRoutePoint(float, float) {}
void Tactical::resizePatrolCircle(float, float) {}
void Tactical::rotateTurnArrow(float, float) {}
