#include "engine/render/ground_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/common/random.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GroundRenderer, "GroundRenderer", engine::priority::kDefault);

void GroundRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("style", style);
    r("reach", reach);
}

namespace {

struct Edge {
    int a, b;
    Vec2 normal;  // outward, unit
};

class ArtBuilder {
public:
    explicit ArtBuilder(Mesh& art) : _art(art) {}
    int Vertex(Vec2 p, Color c) {
        _art.vertices.push_back({p.x, p.y, 0});
        _art.colors.push_back(c);
        return static_cast<int>(_art.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) { _art.triangles.insert(_art.triangles.end(), {a, b, c}); }
    // Corners in order round the quad.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd) {
        int i = Vertex(a, ca);
        Vertex(b, cb);
        Vertex(c, cc);
        Vertex(d, cd);
        Triangle(i, i + 1, i + 2);
        Triangle(i, i + 2, i + 3);
    }

private:
    Mesh& _art;
};

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

namespace {
// Outline edges of a mesh whose vertices are `v`: upward faces, steep ones, and every edge that
// looks up at all (the upper outline, under which the body lies).
void ClassifyEdges(const std::vector<Vec2>& v, const std::vector<int>& t, std::vector<Edge>& tops,
                   std::vector<Edge>& sides, std::vector<Edge>* uppers = nullptr) {
    std::map<std::pair<int, int>, std::pair<int, int>> uses;  // edge -> (count, the third vertex)
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            int a = t[i + static_cast<size_t>(k)], b = t[i + static_cast<size_t>((k + 1) % 3)];
            int c = t[i + static_cast<size_t>((k + 2) % 3)];
            auto& u = uses[{std::min(a, b), std::max(a, b)}];
            ++u.first;
            u.second = c;
        }
    for (const auto& [key, u] : uses) {
        if (u.first != 1) continue;
        Vec2 a = v[static_cast<size_t>(key.first)], b = v[static_cast<size_t>(key.second)];
        Vec2 d = b - a;
        if (d.SqrLength() < 1e-8f) continue;
        Vec2 n = Vec2{-d.y, d.x}.Normalized();
        if (Vec2::Dot(n, v[static_cast<size_t>(u.second)] - a) > 0) n = -n;
        // Tops run left to right.
        Edge e = a.x <= b.x ? Edge{key.first, key.second, n} : Edge{key.second, key.first, n};
        if (n.y >= 0.5f) tops.push_back(e);
        else if (std::fabs(n.x) >= 0.6f) sides.push_back(e);
        if (uppers && n.y > 0.02f) uppers->push_back(e);
    }
}
}  // namespace

std::vector<std::pair<Vec2, Vec2>> MeshOutline(const Mesh& mesh) {
    std::vector<std::pair<Vec2, Vec2>> out;
    std::string why;
    if (mesh.vertices.empty() || !mesh.Validate(why)) return out;
    std::map<std::pair<int, int>, int> uses;
    const auto& t = mesh.triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const int a = t[i + k], b = t[i + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& [key, n] : uses)
        if (n == 1)
            out.emplace_back(mesh.vertices[static_cast<size_t>(key.first)].xy(),
                             mesh.vertices[static_cast<size_t>(key.second)].xy());
    return out;
}

std::vector<std::pair<Vec2, Vec2>> GroundTopEdges(const Mesh& mesh) {
    std::vector<std::pair<Vec2, Vec2>> out;
    std::string why;
    if (mesh.vertices.empty() || !mesh.Validate(why)) return out;
    std::vector<Vec2> v;
    for (const Vec3& p : mesh.vertices) v.push_back(p.xy());
    std::vector<Edge> tops, sides;
    ClassifyEdges(v, mesh.triangles, tops, sides);
    for (const Edge& e : tops) out.emplace_back(v[static_cast<size_t>(e.a)], v[static_cast<size_t>(e.b)]);
    return out;
}

void BuildGroundArt(const Mesh& mesh, const GroundStyle& style, float reach, uint32_t seed, Mesh& art,
                    std::vector<std::pair<Vec2, Vec2>>* surface) {
    art.vertices.clear();
    art.triangles.clear();
    art.colors.clear();
    art.uv.clear();
    if (surface) surface->clear();
    std::string why;
    if (mesh.vertices.empty() || !mesh.Validate(why)) return;

    // The body, its lowest vertices pushed down by `reach`.
    std::vector<Vec2> v(mesh.vertices.size());
    float minY = mesh.vertices[0].y;
    for (const Vec3& p : mesh.vertices) minY = std::min(minY, p.y);
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = mesh.vertices[i].xy();
        if (v[i].y <= minY + 1e-3f) v[i].y -= std::max(0.0f, reach);
    }

    const auto& t = mesh.triangles;
    std::vector<Edge> tops, sides, uppers;
    ClassifyEdges(v, t, tops, sides, &uppers);
    auto at = [&](int i) { return v[static_cast<size_t>(i)]; };

    ArtBuilder out(art);
    if (reach > 0) {
        // 1-2. The body as columns under the upper outline down to `reach` below the lowest point:
        // the body colour fading to the deep one over deepDepth, then deep. Each pixel once, where
        // the mesh's own triangles under a fading band would be drawn twice.
        const float floor = minY - reach;
        auto low = [&](Vec2 p) { return std::max(floor, p.y - style.deepDepth); };
        auto shade = [&](Vec2 p, float y) {
            return Color::Lerp(style.body, style.deep, Clamp01((p.y - y) / style.deepDepth));
        };
        for (const Edge& e : uppers) {
            Vec2 a = at(e.a), b = at(e.b);
            if (surface && a.x < b.x) surface->emplace_back(a, b);
            Vec2 la{a.x, low(a)}, lb{b.x, low(b)};
            out.Quad(a, b, lb, la, style.body, style.body, shade(b, lb.y), shade(a, la.y));
            if (la.y > floor || lb.y > floor)
                out.Quad(la, lb, {b.x, floor}, {a.x, floor}, shade(a, la.y), shade(b, lb.y), style.deep, style.deep);
        }
    } else {
        // 1. The mesh's body in its deep colour (a piece that ends where its mesh does).
        for (size_t i = 0; i < v.size(); ++i) out.Vertex(v[i], style.deep);
        art.triangles = mesh.triangles;
        // 2. Under each top face, the body colour fading to the deep one.
        for (const Edge& e : tops) {
            Vec2 a = at(e.a), b = at(e.b), down{0, style.deepDepth};
            out.Quad(a, b, b - down, a - down, style.body, style.body, style.deep, style.deep);
        }
    }

    if (surface)
        std::sort(surface->begin(), surface->end(), [](const auto& l, const auto& r) { return l.first.x < r.first.x; });

    // 3. Stones in the body, kept inside the mesh.
    Random rnd(seed);
    auto inside = [&](Vec2 p) {
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            if (InTriangle(p, at(t[i]), at(t[i + 1]), at(t[i + 2]))) return true;
        return false;
    };
    for (const Edge& e : tops) {
        Vec2 a = at(e.a), b = at(e.b);
        float area = (b - a).Length() * style.deepDepth * style.speckDensity;
        int count = static_cast<int>(area);
        if (rnd.Value() < area - static_cast<float>(count)) ++count;
        for (int i = 0; i < count; ++i) {
            Vec2 p = a + (b - a) * rnd.Value();
            float depth = rnd.Range(style.surfaceDepth + 0.35f, style.deepDepth * 0.9f);
            p.y -= depth;
            if (!inside(p)) continue;
            float rx = rnd.Range(0.07f, 0.2f), ry = rx * rnd.Range(0.55f, 0.8f);
            Color c = Color::Lerp(style.speck, style.deep, Clamp01(depth / style.deepDepth) * 0.6f);
            int centre = out.Vertex(p, c);
            constexpr int kSegments = 7;
            for (int s = 0; s < kSegments; ++s) {
                float ang = 2 * kPi * static_cast<float>(s) / kSegments;
                out.Vertex(p + Vec2{std::cos(ang) * rx, std::sin(ang) * ry}, c);
            }
            for (int s = 0; s < kSegments; ++s) out.Triangle(centre, centre + 1 + s, centre + 1 + (s + 1) % kSegments);
        }
    }

    // 4. A darker band inside steep faces (the side of the slab).
    for (const Edge& e : sides) {
        Vec2 a = at(e.a), b = at(e.b), in = e.normal * -style.sideWidth;
        out.Quad(a, b, b + in, a + in, style.side, style.side, style.side, style.side);
    }

    // 5. Along each top face: the shadow line, the surface strip and its tufts, the light edge.
    for (const Edge& e : tops) {
        Vec2 a = at(e.a), b = at(e.b);
        Vec2 s0{0, style.surfaceDepth}, s1{0, style.surfaceDepth + style.shadowDepth};
        out.Quad(a - s0, b - s0, b - s1, a - s1, style.shadow, style.shadow, style.body, style.body);
        out.Quad(a, b, b - s0, a - s0, style.surface, style.surface, style.surface, style.surface);
        float length = (b - a).Length();
        int tufts = static_cast<int>(length / 0.55f);
        for (int i = 0; i < tufts; ++i) {
            float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(tufts);
            float half = 0.5f * 0.3f / std::max(length, 0.3f);
            Vec2 l = a + (b - a) * (f - half) - s0, r = a + (b - a) * (f + half) - s0;
            Vec2 tip = a + (b - a) * f - s0 - Vec2{0, style.shadowDepth * (1.2f + 0.8f * rnd.Value())};
            int i0 = out.Vertex(l, style.surface);
            out.Vertex(r, style.surface);
            out.Vertex(tip, style.surface);
            out.Triangle(i0, i0 + 1, i0 + 2);
        }
        Vec2 lip{0, style.edgeWidth};
        out.Quad(a + lip, b + lip, b, a, style.edge, style.edge, style.edge, style.edge);
    }
}

bool GroundRenderer::EnsureArt() {
    auto* filter = GetComponent<MeshFilter>();
    const std::shared_ptr<Mesh>& mesh = filter ? filter->sharedMesh() : _keep;
    if (!mesh) return false;
    if (mesh.get() != _built) {
        _keep = mesh;
        _built = mesh.get();
        uint32_t seed = 2166136261u;
        for (const Vec3& p : mesh->vertices)
            seed = (seed ^ static_cast<uint32_t>(std::lround(p.x * 100 + p.y * 7))) * 16777619u;
        BuildGroundArt(*mesh, style, std::max(0.0f, reach), seed, _art, &_surface);
        _lo = _hi = _art.vertices.empty() ? Vec2{} : _art.vertices[0].xy();
        for (const Vec3& p : _art.vertices) {
            _lo = {std::min(_lo.x, p.x), std::min(_lo.y, p.y)};
            _hi = {std::max(_hi.x, p.x), std::max(_hi.y, p.y)};
        }
        _coverLeft.resize(_surface.size());
        _coverRight.resize(_surface.size());
        _outline.clear();
        if (reach <= 0) _outline = MeshOutline(*mesh);
    }
    return true;
}

void GroundRenderer::AddCeiling(const RenderView& view, GroundCover& cover, Vec2 origin, Vec2 scale) {
    // Drawn in the deep colour first, the mesh's triangles paint it opaquely.
    if (_outline.empty() || style.deep.a < 1 || cover.columns() == 0) return;
    const float height = static_cast<float>(view.height), width = static_cast<float>(view.width);
    const Vec2 a = origin + Vec2{scale.x * _lo.x, scale.y * _hi.y}, b = origin + Vec2{scale.x * _hi.x, scale.y * _lo.y};
    // Reaching above the top of the target, and onto it.
    if (a.y > 0 || b.y <= 0 || b.x <= 0 || a.x >= width) return;
    // Per column, the rows from the top down to the first outline edge that crosses it: no edge
    // runs through that rectangle, so it is inside the mesh or out of it as a whole.
    const float w = static_cast<float>(GroundCover::kColumnWidth);
    _ceiling.assign(cover.columns(), height);
    for (const auto& [p0, p1] : _outline) {
        Vec2 p = origin + Vec2{scale.x * p0.x, scale.y * p0.y}, q = origin + Vec2{scale.x * p1.x, scale.y * p1.y};
        if (q.x < p.x) std::swap(p, q);
        if (std::max(p.y, q.y) < 0 || q.x < 0 || p.x > width) continue;
        const auto first = static_cast<size_t>(std::max(0.0f, p.x) / w);
        const size_t last = std::min(_ceiling.size() - 1, static_cast<size_t>(std::min(width, q.x) / w));
        for (size_t c = first; c <= last; ++c) {
            const float left = std::max(p.x, static_cast<float>(c) * w);
            const float right = std::min(q.x, static_cast<float>(c + 1) * w);
            float y0 = p.y, y1 = q.y;
            if (q.x > p.x) {
                y0 = p.y + (q.y - p.y) * (left - p.x) / (q.x - p.x);
                y1 = p.y + (q.y - p.y) * (right - p.x) / (q.x - p.x);
            }
            // Its highest point on the target within the column (0 where it runs above the top).
            if (std::max(y0, y1) < 0) continue;
            _ceiling[c] = std::min(_ceiling[c], std::max(0.0f, std::min(y0, y1)));
        }
    }
    const auto& v = _keep->vertices;
    const auto& t = _keep->triangles;
    bool inside = false;
    for (size_t c = 0; c < _ceiling.size(); ++c) {
        if (_ceiling[c] <= 0) continue;
        // Next to one that is inside, with no edge between them: inside as well. Otherwise inside
        // when a point of the rectangle lies in one of the mesh's triangles.
        if (c == 0 || _ceiling[c - 1] <= 0) {
            const float x = std::min(width, (static_cast<float>(c) + 0.5f) * w);
            const Vec2 local{(x - origin.x) / scale.x, (_ceiling[c] * 0.5f - origin.y) / scale.y};
            inside = false;
            for (size_t i = 0; i + 2 < t.size() && !inside; i += 3)
                inside = InTriangle(local, v[static_cast<size_t>(t[i])].xy(), v[static_cast<size_t>(t[i + 1])].xy(),
                                    v[static_cast<size_t>(t[i + 2])].xy());
        }
        if (!inside) _ceiling[c] = -1;  // its neighbour to the right starts a run of its own
    }
    cover.AddCeiling(_ceiling, sortingOrder);
}

void GroundRenderer::AddCover(const RenderView& view, GroundCover& cover) {
    if (!EnsureArt() || _art.triangles.empty()) return;
    // The body's columns are drawn in its body and deep colours: cover only when both are opaque.
    if (_outline.empty() && (_surface.empty() || style.body.a < 1 || style.deep.a < 1)) return;
    const Mat4 toWorld = transform().localToWorld();
    // Only a piece standing upright on the screen, its x to the right and its y up: its columns
    // then run straight down the screen from its surface.
    const Vec2 origin = view.WorldToPixel(toWorld.MultiplyPoint({0, 0, 0}));
    const Vec2 ex = view.WorldToPixel(toWorld.MultiplyPoint({1, 0, 0})) - origin;
    const Vec2 ey = view.WorldToPixel(toWorld.MultiplyPoint({0, 1, 0})) - origin;
    if (!(ex.x > 0) || std::fabs(ex.y) > 1e-4f * ex.x || !(ey.y < 0) || std::fabs(ey.x) > 1e-4f * -ey.y) return;
    if (!_outline.empty()) {
        AddCeiling(view, cover, origin, {ex.x, ey.y});
        return;
    }
    // The columns end at the art's lowest point: below the bottom of the target, or no cover.
    if (origin.y + ey.y * _lo.y < static_cast<float>(view.height)) return;
    auto toScreen = [&](Vec2 p) { return Vec2{origin.x + ex.x * p.x, origin.y + ey.y * p.y}; };
    for (size_t i = 0; i < _surface.size(); ++i) {
        _coverLeft[i] = toScreen(_surface[i].first);
        _coverRight[i] = toScreen(_surface[i].second);
    }
    cover.AddSurface(_coverLeft, _coverRight, sortingOrder);
}

void GroundRenderer::Collect(DrawList& list, const RenderView& view) {
    if (!EnsureArt() || _art.triangles.empty()) return;

    Mat4 toWorld = transform().localToWorld();
    // Cull by the projected bounds first: most ground is off screen at any moment.
    Vec2 lo, hi;
    float depth = 0;
    for (int i = 0; i < 4; ++i) {
        Vec3 corner{(i & 1) ? _hi.x : _lo.x, (i & 2) ? _hi.y : _lo.y, 0};
        Vec2 p = view.WorldToPixel(toWorld.MultiplyPoint(corner), &depth);
        if (i == 0) lo = hi = p;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    if (!view.Overlaps(lo, hi)) return;
    list.Begin(nullptr, {DrawBand::World, sortingOrder, depth});
    // A piece is often far longer than the screen is wide: only the triangles that reach onto the
    // screen are handed on (with the vertices they use), in their order, so that neither the
    // device nor the rasteriser's setup spends anything on the rest.
    _onScreen.resize(_art.vertices.size());
    for (size_t i = 0; i < _art.vertices.size(); ++i)
        _onScreen[i] = view.WorldToPixel(toWorld.MultiplyPoint(_art.vertices[i]));
    _added.assign(_art.vertices.size(), kNotAdded);
    auto vertex = [&](int i) {
        const auto k = static_cast<size_t>(i);
        if (_added[k] == kNotAdded) _added[k] = list.AddVertex({_onScreen[k], _art.colors[k], {}});
        return _added[k];
    };
    for (size_t i = 0; i + 2 < _art.triangles.size(); i += 3) {
        const Vec2 a = _onScreen[static_cast<size_t>(_art.triangles[i])];
        const Vec2 b = _onScreen[static_cast<size_t>(_art.triangles[i + 1])];
        const Vec2 c = _onScreen[static_cast<size_t>(_art.triangles[i + 2])];
        if (!view.Overlaps({std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})},
                           {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})}))
            continue;
        const uint32_t ia = vertex(_art.triangles[i]), ib = vertex(_art.triangles[i + 1]);
        list.AddTriangle(ia, ib, vertex(_art.triangles[i + 2]));
    }
}

}  // namespace engine
