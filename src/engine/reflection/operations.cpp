/*
 * Runs a named operation, or writes a named plain field, on a live object. A component's Reflect
 * is run with a finder that keeps the first entry of the wanted name as a callable, and that
 * callable converts the argument before it acts. Scene objects pass the name on to their
 * components in order, apart from "SetActive". A fired event goes through its stored bindings,
 * finds scene targets that are still unresolved, picks the authored or the fired argument and
 * invokes each binding in turn.
 */
#include "engine/reflection/operations.h"

#include "engine/common/event.h"
#include "engine/common/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Visits one component and keeps the first operation or writable field called `name`. The name is
// held as a view, so its text must outlive the finder, and the captured callable points into the
// visited component, so it must not be used after that component is gone.
class OperationFinder final : public Reflector {
public:
    explicit OperationFinder(std::string_view name) : _name(name) {}
    bool found() const { return static_cast<bool>(_op.call); }
    const Operation& op() const { return _op; }

    // Without this, Reflector::Op returns early and OperationField is never reached.
    bool WantsOperations() const override { return true; }
    void OperationField(const char* name, Operation op) override {
        if (!found() && _name == name) _op = std::move(op);
    }
    void Field(const char* n, bool& v) override { Writer(n, v); }
    void Field(const char* n, int& v) override { Writer(n, v); }
    void Field(const char* n, float& v) override { Writer(n, v); }
    void Field(const char* n, double& v) override { Writer(n, v); }
    void Field(const char* n, std::string& v) override { Writer(n, v); }
    // Fields of these kinds cannot be written by name: they are passed over, and a name that
    // matches only one of them counts as not found.
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Quat&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, EnumAccess&) override {}
    void Field(const char*, RefBase&, const RefTypeInfo&) override {}
    void Field(const char*, AssetAccess&) override {}
    void Field(const char*, ListAccess&) override {}
    void Field(const char*, RecordAccess&) override {}
    void Field(const char*, BoundEventBase&) override {}

private:
    // Makes a plain field look like an operation with one parameter. The lambda captures the
    // field's address, not the finder, and leaves the field as it was when the conversion fails.
    template <class T> void Writer(const char* name, T& field) {
        if (found() || _name != name) return;
        T* p = &field;
        _op.takesArgument = true;
        _op.call = [p](const Argument& a) {
            auto v = ConvertArgument<T>(a);
            if (!v) return false;
            *p = *v;
            return true;
        };
    }
    std::string_view _name;
    Operation _op;
};

// Has three outcomes: true when the operation ran; false with `*argMismatch` set when the name
// matched but the argument did not convert; false with the flag untouched when nothing matched.
// The flag is never cleared here, so the caller sets it to false first.
bool CallOn(Component* c, std::string_view op, const Argument& arg, bool* argMismatch) {
    if (op == "enabled") {
        // Through SetEnabled, like code: the component hears OnEnable or OnDisable, and the
        // scene's list of what runs each frame follows.
        auto v = ConvertArgument<bool>(arg);
        if (!v) {
            *argMismatch = true;
            return false;
        }
        c->SetEnabled(*v);
        return true;
    }
    // The finder owns the callable, so it has to stay in scope until the call below returns.
    OperationFinder finder(op);
    c->Reflect(finder);
    if (!finder.found()) return false;
    if (!finder.op().call(arg)) {
        *argMismatch = true;
        return false;
    }
    return true;
}

}  // namespace

bool HasOperation(Component* component, std::string_view op) {
    OperationFinder finder(op);
    component->Reflect(finder);
    return finder.found();
}

// Answers without running anything: Reflect only collects the callables.
bool AnswersOperation(Object* target, std::string_view op) {
    if (auto* c = dynamic_cast<Component*>(target)) return HasOperation(c, op);
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        if (op == "SetActive") return true;
        for (auto& c : o->components())
            if (HasOperation(c.get(), op)) return true;
    }
    return false;
}

// A false from CallOn means that nothing ran, since conversion comes before the call. A component
// is tried first, then a scene object; a null target fails both casts and gives false.
bool InvokeOperation(Object* target, std::string_view op, const Argument& arg) {
    bool mismatch = false;
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (CallOn(c, op, arg, &mismatch)) return true;
        // The flag picks the wording: an int 3 that does not convert gives "argument 3 does not
        // fit operation ...", an unknown name gives "no operation ...".
        Log::Error(
            std::string(mismatch ? "argument " + ArgumentText(arg) + " does not fit operation " : "no operation ") +
                std::string(op) + " on " + c->TypeName(),
            c->gameObject());
        return false;
    }
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        if (op == "SetActive") {
            auto v = ConvertArgument<bool>(arg);
            if (!v) {
                Log::Error("SetActive needs a true or false argument", o);
                return false;
            }
            o->SetActive(*v);
            return true;
        }
        // Returns right after the first success, without touching the component list again, as the
        // operation may have changed it. A component whose argument does not fit does not end the
        // search; the next one is tried.
        for (auto& c : o->components())
            if (!c->destroyed() && CallOn(c.get(), op, arg, &mismatch)) return true;
        Log::Error("no component of " + o->Path() + " answers operation " + std::string(op), o);
        return false;
    }
    return false;
}

// A binding that cannot be resolved is logged and skipped, so the ones after it still run.
void BoundEventBase::InvokePersistent(const Argument& dynamic) {
    // Copy: a call may destroy the owner of this event.
    auto calls = persistentCalls;
    for (auto& call : calls) {
        Object* target = call.target.object();
        if (!target && !call.scenePath.empty()) {
            // A scene reference whose target was not in the scene when its owner went live.
            std::string error;
            Scene* scene = Scene::Current();
            target = scene ? scene->FindReference(call.scenePath, error) : nullptr;
            if (!target) {
                Log::Error("scene reference " + call.scenePath + ": " + (scene ? error : "no live scene"));
                continue;
            }
            if (!AnswersOperation(target, call.operation)) {
                Log::Error("no operation \"" + call.operation + "\" on " + call.scenePath);
                continue;
            }
            // Kept for the next time this event fires.
            for (auto& own : persistentCalls)
                if (own.scenePath == call.scenePath && own.operation == call.operation) own.target.Set(target);
        }
        if (!target) continue;  // the target is gone: nothing to call
        // An authored argument wins over the fired one. With an event fired with true, a binding
        // that stores 3 passes 3, and one that stores nothing passes true.
        const Argument& arg = std::holds_alternative<std::monostate>(call.argument) ? dynamic : call.argument;
        InvokeOperation(target, call.operation, arg);
    }
}

// Text for log messages: strings are quoted, so "1" and 1 can be told apart, and a float 1.5 reads
// 1.500000.
std::string ArgumentText(const Argument& a) {
    struct V {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(V{}, a);
}

}  // namespace engine
