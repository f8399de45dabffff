#pragma once
// Triangle mesh data: vertex positions in object space, three vertex indices per triangle, and
// optional per-vertex texture coordinates and colours (each list empty or one entry a vertex).
// As a data asset: {"type": "Mesh", "vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 2, 1],
//                   "uv": [[0, 0], [1, 0], [0, 1]], "colors": ["#ffffff", "#ffffff", "#ff0000"]}
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/asset.h"

namespace engine {

class Mesh : public Asset {
public:
    ENGINE_ASSET_TYPE("Mesh");

    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<Vec2> uv;
    std::vector<Color> colors;

    void Reflect(Reflector& r) override;
    void OnLoaded() override;

    // False, with the first fault in `error`, when the lists do not make a drawable mesh.
    bool Validate(std::string& error) const;
    size_t triangleCount() const { return triangles.size() / 3; }
    // A private copy (a per-object mesh instance) named "<name> (Instance)".
    std::shared_ptr<Mesh> Clone() const;
    // A quad of `width` x `height` centred on the origin, with uv over 0..1.
    static std::shared_ptr<Mesh> Quad(float width, float height);
};

}  // namespace engine
