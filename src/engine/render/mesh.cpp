/*
 * Fills a triangle mesh from reflected data, checks that its lists agree, copies it and builds a
 * simple quad. Loading runs the check but only logs a fault and keeps the data, so code that draws
 * a mesh has to call Validate itself before it trusts the indices.
 */
#include "engine/render/mesh.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(Mesh, "Mesh");

void Mesh::Reflect(Reflector& r) {
    r("vertices", vertices);
    r("triangles", triangles);
    r("uv", uv);
    r("colors", colors);
}

void Mesh::OnLoaded() {
    // The loader names the file only after this returns: the renderer reports it again by path.
    std::string error;
    if (!Validate(error)) Log::Error("Mesh: " + error);
}

// The checks stop at the first fault, and a mesh with four empty lists passes them all.
bool Mesh::Validate(std::string& error) const {
    if (triangles.size() % 3 != 0) {
        error = std::to_string(triangles.size()) + " triangle indices is not a multiple of 3";
        return false;
    }
    // With 3 vertices the valid indices are 0 to 2, so 3 or -1 fails here.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            error = "triangles[" + std::to_string(i) + "] = " + std::to_string(triangles[i]) + " is not a vertex (" +
                std::to_string(vertices.size()) + " vertices)";
            return false;
        }
    if (!uv.empty() && uv.size() != vertices.size()) {
        error = std::to_string(uv.size()) + " uv for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    if (!colors.empty() && colors.size() != vertices.size()) {
        error = std::to_string(colors.size()) + " colors for " + std::to_string(vertices.size()) + " vertices";
        return false;
    }
    return true;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>();
    m->vertices = vertices;
    m->triangles = triangles;
    m->uv = uv;
    m->colors = colors;
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    float hw = width / 2, hh = height / 2;
    m->vertices = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Corners run counter-clockwise from the bottom left; both triangles are clockwise with y up
    // and share the diagonal 0-2.
    m->triangles = {0, 2, 1, 0, 3, 2};
    m->name = "Quad";
    return m;
}

}  // namespace engine
