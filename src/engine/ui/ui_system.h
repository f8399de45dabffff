#pragma once
// Lays out every canvas of a scene for the current screen size, keeps the graphics in draw order
// (canvases by sortingOrder, then the hierarchy depth-first, later siblings on top) and answers
// which graphic is topmost under a screen point. It adds the UI's triangles to each frame the
// scene's RenderSystem draws (in the screen band, over the world).
#include <utility>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class DrawList;
class Graphic;
class GridLayout;
class RectTransform;

class UiSystem final : public SceneSystem {
public:
    // The UI of `scene`, created on first use.
    static UiSystem& Of(Scene& scene);

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    // Lays out every root canvas and refreshes the draw order. The walk that finds rectangles,
    // grids and graphics runs again only when the scene's shape changed (SceneObject::
    // structureVersion, the canvases or their sorting orders); otherwise the rectangles found
    // last time are laid out again in the same order, which changes nothing when nothing moved.
    void Layout();
    // Topmost raycast-target graphic whose rectangle holds `screenPoint` (UI space), or null.
    Graphic* Raycast(Vec2 screenPoint) const;
    // Every such graphic, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
    // Graphics as of the last layout, back to front.
    std::vector<Graphic*> graphics() const;

    // Appends every shown graphic to `list` in the screen band, canvas by canvas (their
    // sortingOrder is the items' order), back to front. A shown `coversScreen` graphic is
    // stretched over the whole screen; at full opacity it is marked as the frame's cover.
    void BuildDrawList(DrawList& list) const;
    // True when a shown `coversScreen` graphic is fully opaque: nothing under it can be seen.
    bool screenCovered() const;

    // Layouts that laid rectangles out (a walk, or the same rectangles again); a frame where
    // nothing a layout reads changed adds none.
    uint64_t layouts() const { return _layouts; }

    void BeginFrame() override { Layout(); }
    // Before the event system, which routes pointers by this layout.
    int order() const override { return system_order::kUiLayout; }

private:
    // One rectangle of the last walk, in walk order (parents before children).
    struct Node {
        RectTransform* rect;
        GridLayout* grid;  // on the same object, or null
        const Rect* parentRect;  // the parent object's rectangle, or null
        uint64_t moved = 0;  // its transform's version after the last layout
    };
    // A canvas group of the last walk with what its graphics were last handed.
    struct GroupState {
        Ref<CanvasGroup> group;
        float alpha = 1;
        bool blocks = true;
    };
    void LayoutTree(SceneObject* object, const Rect* parentRect, CanvasGroup* group);
    // Hands every graphic the alpha and raycast blocking of its canvas groups as they are now:
    // after a walk (`walked`) or when some group's differ from what its graphics were handed.
    void ApplyGroups(bool walked);
    bool ShapeChanged() const;
    // Nothing a layout reads changed since the last one: no rectangle's transform was moved (nor
    // a root canvas's, or what carries it), the screen and the canvases' reference sizes and
    // expansion are the same, and no rectangle or grid field changed (LayoutInputs counts their
    // changes: one number, whatever the size of the tree). Other objects moving (the world, every
    // frame of play) lay nothing out again.
    bool InputsUnchanged(Vec2 screen) const;
    void NoteLaidOut(Vec2 screen);
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Canvas*> _roots;
    std::vector<int> _rootOrders;  // the roots' sortingOrder at the last walk
    std::vector<Node> _nodes;
    std::vector<size_t> _rootNodeEnd;  // _nodes of root i end here
    std::vector<Ref<Graphic>> _order;
    std::vector<int> _orderCanvas;  // sortingOrder of the canvas each entry of _order belongs to
    std::vector<Ref<CanvasGroup>> _orderGroup;  // the nearest canvas group of each entry, or none
    std::vector<GroupState> _groups;  // the distinct groups of _orderGroup
    std::vector<int> _orderGroupIndex;  // each entry's group in _groups, or -1
    std::vector<uint64_t> _rootMoved;  // the roots' transform hierarchy versions after the last layout
    // The roots' reference resolution and expansion at the last layout.
    std::vector<std::pair<Vec2, bool>> _rootReference;
    Vec2 _laidScreen{};
    uint64_t _laidMoves = ~0ull;  // Transform::changeCount() after the last layout
    uint64_t _laidWatched = ~0ull;  // Transform::watchedChangeCount() then
    uint64_t _laidInputs = ~0ull;  // LayoutInputs::changes() then
    uint64_t _layouts = 0;
    uint64_t _walkedVersion = ~0ull;
    bool _canvasesChanged = true;
};

}  // namespace engine
