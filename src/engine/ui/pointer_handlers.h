#pragma once
// Interfaces a component implements to receive pointer events. The event system sends each event
// to the first component implementing it on the topmost widget under the pointer or on its
// ancestors, so a panel without handlers passes taps and drags to the list that holds it.
#include "engine/ui/pointer_event.h"

namespace engine {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

// Sent to the object that received pointer-down, wherever the pointer is lifted.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

// Sent when the pointer is lifted over the object it went down on, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    // At pointer-down, before any movement: may clear e.useDragThreshold.
    virtual void OnInitializePotentialDrag(PointerEventData& /*e*/) {}
    virtual void OnBeginDrag(PointerEventData& /*e*/) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& /*e*/) {}
};

}  // namespace engine
