// Fuzz target: a resource file as the loader reads it (template or data asset). Whatever the text,
// loading reports errors and never throws, aborts or overflows the stack; a template that loads is
// placed in a scene and a few physics steps run, so content that reaches Box2D is covered too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/common/log.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/json_parse.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error;
    if (!engine::ParseJsonText(text, "fuzz.json", doc, error)) return 0;
    engine::LoadContext ctx = engine::Resources::MakeContext("fuzz.json");
    if (doc.is_object() && doc.contains("type")) {
        engine::Resources::ParseAsset(doc, ctx);
        return 0;
    }
    auto root = engine::Resources::ParseTemplate(doc, ctx);
    if (!root) return 0;
    // Only physics content is run: a template of game components may start whole game flows.
    bool physicsOnly = true;
    auto visit = [&](auto& self, const engine::SceneObject& o) -> void {
        for (auto& c : o.components()) {
            std::string_view type = c->TypeName();
            physicsOnly &= type.find("2D") != std::string_view::npos;
        }
        for (auto& child : o.children()) self(self, *child);
    };
    visit(visit, *root);
    if (!physicsOnly) return 0;
    engine::Scene scene;
    scene.Instantiate(*root);
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    scene.Quit();
    return 0;
}
