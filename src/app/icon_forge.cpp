// icon_forge: renders the game's icons from the templates they show, offscreen, so that an icon is
// never drawn by hand and follows its model: one icon per skin (its skin template, in colour), one
// white silhouette per vehicle (its first skin, for the unlock gauge, tinted by the image that
// shows it) and the coin icon of the counters (the coin pick-up). The models are look-only copies
// (CloneModelRec): nothing of the vehicles runs.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "progression/skin_line_so.h"
#include "util/extensions.h"

namespace {

// A colour no model uses: what shows it is background and becomes transparent.
const engine::Color kKey{1, 0, 1, 1};

struct Bounds {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool empty() const { return x0 > x1; }
};

void Measure(engine::SceneObject* o, Bounds& b) {
    if (auto* filter = o->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh()) {
        engine::Mat4 m = o->transform().localToWorld();
        for (const engine::Vec3& v : filter->sharedMesh()->vertices) {
            engine::Vec3 p = m.MultiplyPoint(v);
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
    }
    for (auto& c : o->children()) Measure(c.get(), b);
}

// Renders `model` centred in a square picture with a small margin; `silhouette` keeps only its shape.
bool Render(const engine::SceneObject& model, int size, bool silhouette, const std::string& file) {
    engine::Scene scene;
    engine::Screen::SetSize(size, size);
    engine::SceneObject* stage = scene.CreateObject("Stage");
    engine::SceneObject* copy = game::Extensions::CloneModelRec(&model, stage);
    if (!copy) return false;
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalRotation({});
    Bounds b;
    Measure(copy, b);
    if (b.empty()) {
        std::fprintf(stderr, "icon_forge: %s has no mesh to draw\n", model.name.c_str());
        return false;
    }
    engine::SceneObject* eye = scene.CreateObject("Eye");
    eye->tag = "MainCamera";
    eye->transform().SetPosition({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->backgroundColor = kKey;
    camera->orthographicSize = std::max(b.x1 - b.x0, b.y1 - b.y0) / 2 * 1.12f;
    std::string error;
    auto& render = engine::RenderSystem::Of(scene);
    if (!render.UseOffscreen(size, size, &error)) {
        std::fprintf(stderr, "icon_forge: %s\n", error.c_str());
        return false;
    }
    auto picture = render.CaptureFrame(&error);
    if (!picture) {
        std::fprintf(stderr, "icon_forge: %s\n", error.c_str());
        return false;
    }
    std::vector<uint8_t> px = picture->pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        bool background = px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 255;
        if (background) px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 0;
        else if (silhouette) px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 255;
    }
    picture->SetPixels(picture->width(), picture->height(), std::move(px));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    if (!picture->SavePng(file, error)) {
        std::fprintf(stderr, "icon_forge: %s\n", error.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders the skin icons, vehicle silhouettes and the coin icon from their templates"};
    std::string out = std::string(SLOPESHIFT_ASSETS_DIR) + "/Resources";
    int size = 256;
    app.add_option("--out", out, "The resources folder that receives the pictures");
    app.add_option("--size", size, "Width and height of each picture, pixels")->check(CLI::Range(16, 2048));
    CLI11_PARSE(app, argc, argv);

    const char* vehicles[] = {"Car", "Drone", "JetSki", "Helicopter", "ForkLift"};
    int failures = 0;
    for (const char* vehicle : vehicles) {
        std::string folder = std::string("Vehicles/") + vehicle;
        auto line = engine::Resources::Load<game::SkinLineSO>(folder + "/" + vehicle + "Skins");
        if (!line || line->skins.empty()) {
            std::fprintf(stderr, "icon_forge: no skin line for %s\n", vehicle);
            ++failures;
            continue;
        }
        for (size_t i = 0; i < line->skins.size(); ++i) {
            const auto& skin = line->skins[i];
            if (!skin || !skin->skinTemplate || !skin->skinTemplate->root) {
                std::fprintf(stderr, "icon_forge: a skin of %s has no template\n", vehicle);
                ++failures;
                continue;
            }
            const engine::SceneObject& model = *skin->skinTemplate->root;
            if (!Render(model, size, false, out + "/" + folder + "/Icons/" + skin->name + ".png")) ++failures;
            if (i == 0 && !Render(model, size, true, out + "/" + folder + "/Icons/" + vehicle + "Silhouette.png"))
                ++failures;
        }
    }
    auto coin = engine::Resources::LoadPrefab("Elements/Coin");
    if (!coin || !coin->root || !Render(*coin->root, size / 2, false, out + "/UI/Icons/Coin.png")) ++failures;
    return failures == 0 ? 0 : 1;
}
