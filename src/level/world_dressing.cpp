#include "level/world_dressing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/common/random.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/decor_layer.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/hazard_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water_renderer.h"
#include "engine/render/world_backdrop.h"
#include "engine/scene/layers.h"
#include "level/car_trigger.h"
#include "level/collider_creator.h"

namespace game {

namespace {

using engine::Vec2;

void Walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
    visit(o);
    for (const auto& c : o.children()) Walk(*c, visit);
}

const engine::GroundStyle& StyleOf(const engine::WorldTheme& theme, const ColliderCreator& creator,
                                   const engine::MeshRenderer& renderer) {
    if (creator.roadType == RoadType::ice) return theme.ice;
    if (creator.roadType == RoadType::sand) return theme.sand;
    // A piece painted with the ice or sand material reads as that surface too.
    const auto& mats = renderer.sharedMaterials();
    if (!mats.empty() && mats.front()) {
        if (mats.front()->path == "Level/Materials/Ice") return theme.ice;
        if (mats.front()->path == "Level/Materials/Sand") return theme.sand;
    }
    return theme.ground;
}

bool IsKillZone(const CarTrigger& trigger) {
    for (const auto& call : trigger.onCarTrigger.persistentCalls)
        if (call.operation == "Lose") return true;
    return false;
}

struct Box {
    Vec2 lo, hi;
};

// The world-space triangles of a ground piece, to keep decor out of other pieces.
struct Solid {
    std::vector<Vec2> points;  // three a triangle
    Box bounds;
};

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool Inside(const Solid& s, Vec2 p) {
    if (p.x < s.bounds.lo.x || p.x > s.bounds.hi.x || p.y < s.bounds.lo.y || p.y > s.bounds.hi.y) return false;
    for (size_t i = 0; i + 2 < s.points.size(); i += 3) {
        Vec2 a = s.points[i], b = s.points[i + 1], c = s.points[i + 2];
        float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
        if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
    }
    return false;
}

std::optional<Box> BoundsOf(const engine::SceneObject& o) {
    const auto* filter = o.GetComponent<engine::MeshFilter>();
    const auto& mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh->vertices.empty()) return std::nullopt;
    Box b{o.transform().TransformPoint(mesh->vertices[0]).xy(), {}};
    b.hi = b.lo;
    for (const auto& v : mesh->vertices) {
        Vec2 q = o.transform().TransformPoint(v).xy();
        b.lo = {std::min(b.lo.x, q.x), std::min(b.lo.y, q.y)};
        b.hi = {std::max(b.hi.x, q.x), std::max(b.hi.y, q.y)};
    }
    return b;
}

// A piece with other ground under it (a roof over a tunnel, a ledge over the road) ends where its
// mesh does: drawn down to the theme's reach it would cover the way beneath it. Under it means an
// upward face of another piece at or below its lowest point, over more than half a metre of it.
void ReachOnlyWhereNothingIsBelow(const std::vector<engine::GroundRenderer*>& reaching) {
    struct Piece {
        std::optional<Box> bounds;
        std::vector<std::pair<Vec2, Vec2>> tops;  // in world space, left to right
    };
    std::vector<Piece> pieces;
    for (engine::GroundRenderer* g : reaching) {
        Piece p{BoundsOf(*g->gameObject()), {}};
        const auto* filter = g->GetComponent<engine::MeshFilter>();
        if (filter && filter->sharedMesh())
            for (auto [a, b] : engine::GroundTopEdges(*filter->sharedMesh()))
                p.tops.emplace_back(g->transform().TransformPoint(a).xy(), g->transform().TransformPoint(b).xy());
        pieces.push_back(std::move(p));
    }
    constexpr float kOverlap = 0.5f;
    for (size_t i = 0; i < reaching.size(); ++i) {
        if (!pieces[i].bounds) continue;
        const Box& a = *pieces[i].bounds;
        bool under = false;
        for (size_t j = 0; j < reaching.size() && !under; ++j) {
            if (j == i) continue;
            for (const auto& edge : pieces[j].tops) {
                // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
                const Vec2 l = edge.first, r = edge.second;
                if (r.x - l.x <= 0) continue;
                const float x0 = std::max(a.lo.x, l.x), x1 = std::min(a.hi.x, r.x);
                if (x1 - x0 <= kOverlap) continue;
                auto yAt = [&](float x) { return l.y + (r.y - l.y) * (x - l.x) / (r.x - l.x); };
                if (std::max(yAt(x0), yAt(x1)) <= a.lo.y + 0.05f) {
                    under = true;
                    break;
                }
            }
        }
        if (!under) continue;
        reaching[i]->reach = 0;
        reaching[i]->Invalidate();
    }
}

// A kill zone at the bottom of a pit (ground drawn down by the reach rising on both sides of it)
// gets ground under it as deep as the theme's reach, so a look into the pit never shows the sky below the level.
void FloorPits(engine::SceneObject& scenery, const engine::WorldTheme& theme,
               const std::vector<engine::SceneObject*>& pieces, const std::vector<Box>& hazards) {
    if (theme.groundReach <= 0) return;
    // The walls of a pit: pieces drawn down by the reach (not a roof or a ledge over the way).
    std::vector<Box> ground;
    for (const engine::SceneObject* p : pieces) {
        const auto* art = p->GetComponent<engine::GroundRenderer>();
        if (!art || art->reach <= 0) continue;
        if (auto b = BoundsOf(*p)) ground.push_back(*b);
    }
    constexpr float kTouch = 0.75f;
    engine::Mat4 toScenery = scenery.transform().worldToLocal();
    for (const Box& h : hazards) {
        auto wall = [&](float edge) {
            for (const Box& g : ground)
                if (g.lo.x <= edge + kTouch && g.hi.x >= edge - kTouch && g.hi.y >= h.hi.y) return true;
            return false;
        };
        if (!wall(h.lo.x) || !wall(h.hi.x)) continue;
        // Its surface strip lies under the hazard's middle, hidden by the hazard drawn over it.
        const float top = (h.lo.y + h.hi.y) / 2;
        auto mesh = std::make_shared<engine::Mesh>();
        for (Vec2 q : {Vec2{h.lo.x, top}, Vec2{h.hi.x, top}, Vec2{h.hi.x, h.lo.y}, Vec2{h.lo.x, h.lo.y}})
            mesh->vertices.push_back(toScenery.MultiplyPoint({q.x, q.y, 0}));
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->colors.assign(4, theme.ground.deep);
        engine::SceneObject* floor = scenery.CreateChild("PitFloor");
        floor->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        auto* art = floor->AddComponent<engine::GroundRenderer>();
        art->style = theme.ground;
        art->reach = theme.groundReach;
        // Behind the hazard (-1), in front of the decor (-20).
        art->sortingOrder = -10;
    }
}

}  // namespace

DressingCounts DressWorld(engine::SceneObject& map, const std::shared_ptr<engine::WorldTheme>& themePtr, uint32_t seed,
                          const engine::SceneObject* spawn, const engine::SceneObject* finish) {
    DressingCounts counts;
    if (!themePtr) return counts;
    const engine::WorldTheme& theme = *themePtr;

    std::vector<engine::SceneObject*> pieces;  // the ground pieces, where decor may stand
    std::vector<engine::GroundRenderer*> reaching;  // those given the theme's reach
    std::vector<Box> hazards, waters;
    Walk(map, [&](engine::SceneObject& o) {
        auto* filter = o.GetComponent<engine::MeshFilter>();
        auto* renderer = o.GetComponent<engine::MeshRenderer>();
        if (auto* creator = o.GetComponent<ColliderCreator>(); creator && filter && renderer) {
            const engine::GroundStyle& style = StyleOf(theme, *creator, *renderer);
            auto* ground = o.GetComponent<engine::GroundRenderer>();
            if (!ground) {
                ground = o.AddComponent<engine::GroundRenderer>();
                ground->sortingOrder = renderer->sortingOrder;
            }
            ground->style = style;
            if (ground->reach < 0) {
                ground->reach = theme.groundReach;
                reaching.push_back(ground);
            }
            ground->Invalidate();
            renderer->SetEnabled(false);
            pieces.push_back(&o);
            ++counts.ground;
        } else if (o.layer == engine::Layers::Water && filter && renderer && !o.GetComponent<engine::WaterRenderer>()) {
            auto* water = o.AddComponent<engine::WaterRenderer>();
            // In front of what swims or sinks in it, which shows through.
            water->sortingOrder = std::max(renderer->sortingOrder, 2);
            water->style = theme.water;
            renderer->SetEnabled(false);
            if (auto b = BoundsOf(o)) waters.push_back(*b);
            ++counts.water;
        }
        auto* trigger = o.GetComponent<CarTrigger>();
        auto* box = o.GetComponent<engine::BoxCollider2D>();
        if (trigger && box && box->isTrigger() && IsKillZone(*trigger) && !o.GetComponent<engine::HazardRenderer>()) {
            auto* hazard = o.AddComponent<engine::HazardRenderer>();
            hazard->style = theme.hazard;
            hazard->size = box->size();
            hazard->offset = box->offset();
            // Behind the ground it lies in and whatever falls into it, in front of the decor.
            hazard->sortingOrder = -1;
            Vec2 c = o.transform().TransformPoint({box->offset().x, box->offset().y, 0}).xy();
            engine::Vec3 s = o.transform().lossyScale();
            Vec2 half{std::fabs(box->size().x * s.x) / 2, std::fabs(box->size().y * s.y) / 2};
            hazards.push_back({c - half, c + half});
            ++counts.hazards;
        }
    });

    auto* scenery = map.CreateChild("Scenery");
    scenery->AddComponent<engine::WorldBackdrop>()->theme = themePtr;
    ReachOnlyWhereNothingIsBelow(reaching);
    FloorPits(*scenery, theme, pieces, hazards);

    // Decor: walk every upward face of the ground, a random step at a time.
    float total = 0;
    for (const auto& kind : theme.decor)
        if (kind.sprite) total += kind.weight;
    if (total <= 0 || pieces.empty()) return counts;

    std::vector<Solid> solids;
    for (engine::SceneObject* p : pieces) {
        Solid s;
        const auto& mesh = p->GetComponent<engine::MeshFilter>()->sharedMesh();
        if (!mesh) continue;
        for (int index : mesh->triangles)
            s.points.push_back(p->transform().TransformPoint(mesh->vertices[static_cast<size_t>(index)]).xy());
        if (s.points.empty()) continue;
        s.bounds = {s.points[0], s.points[0]};
        for (Vec2 q : s.points) {
            s.bounds.lo = {std::min(s.bounds.lo.x, q.x), std::min(s.bounds.lo.y, q.y)};
            s.bounds.hi = {std::max(s.bounds.hi.x, q.x), std::max(s.bounds.hi.y, q.y)};
        }
        solids.push_back(std::move(s));
    }
    auto clearOf = [&](const engine::SceneObject* o, Vec2 p) {
        return !o || std::fabs(o->transform().position().x - p.x) >= theme.decorClearance;
    };

    engine::Random rnd(seed);
    auto* layer = scenery->AddComponent<engine::DecorLayer>();
    engine::Mat4 toScenery = scenery->transform().worldToLocal();
    for (engine::SceneObject* p : pieces) {
        const auto& mesh = p->GetComponent<engine::MeshFilter>()->sharedMesh();
        if (!mesh) continue;
        for (auto [la, lb] : engine::GroundTopEdges(*mesh)) {
            Vec2 a = p->transform().TransformPoint(la).xy(), b = p->transform().TransformPoint(lb).xy();
            float length = (b - a).Length();
            if (length < 0.5f) continue;
            float slope = std::atan2(std::fabs(b.y - a.y), std::fabs(b.x - a.x)) * engine::kRad2Deg;
            for (float at = rnd.Range(0.3f, theme.decorSpacing.y); at < length;
                 at += rnd.Range(theme.decorSpacing.x, theme.decorSpacing.y)) {
                // Pick the kind first, so a skipped spot still uses the same draws.
                float pick = rnd.Fraction() * total;
                const engine::DecorKind* kind = nullptr;
                for (const auto& k : theme.decor) {
                    if (!k.sprite) continue;
                    kind = &k;
                    if ((pick -= k.weight) < 0) break;
                }
                float height = rnd.Range(kind->height.x, kind->height.y);
                bool flip = kind->flip && rnd.Value() < 0.5f;
                Vec2 foot = a + (b - a) * (at / length);
                if (slope > kind->maxSlope || !clearOf(spawn, foot) || !clearOf(finish, foot)) continue;
                bool blocked = false;
                for (const Box& h : hazards)
                    blocked = blocked || (foot.x > h.lo.x - 1.5f && foot.x < h.hi.x + 1.5f && foot.y < h.hi.y + 3);
                for (const Box& w : waters)
                    blocked = blocked || (foot.x > w.lo.x && foot.x < w.hi.x && foot.y < w.hi.y);
                // A spot under another piece (a ledge above, a bank in front) gets nothing.
                for (const Solid& s : solids) blocked = blocked || Inside(s, foot + Vec2{0, 0.4f});
                if (blocked) continue;
                engine::DecorItem item;
                item.sprite = kind->sprite;
                item.height = height;
                item.flip = flip;
                item.position = toScenery.MultiplyPoint({foot.x, foot.y - kind->sink, 0}).xy();
                layer->items.push_back(std::move(item));
                ++counts.decor;
            }
        }
    }
    // One draw item per picture: items sharing a picture go together.
    std::stable_sort(
        layer->items.begin(), layer->items.end(),
        [](const engine::DecorItem& x, const engine::DecorItem& y) { return x.sprite->path < y.sprite->path; });
    return counts;
}

}  // namespace game
