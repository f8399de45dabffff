/*
 * Copies an object tree in two passes. CloneTree first creates the objects and components and
 * notes each source address with its copy in a map. Then a Cloner per component walks the copy's
 * reflected fields, reads the matching field of the source and redirects references through the
 * map. Fields wait for the second pass because a reference may point at something later in the
 * tree, whose copy would not be in the map yet.
 */
#include "engine/reflection/clone.h"

#include <unordered_map>

#include "engine/common/event.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"

namespace engine {
namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// Walks the copy's fields and reads each one from the same place in the source: both are of the
// same dynamic type, so a field's offset from the base is the same in both.
class Cloner final : public Reflector {
public:
    Cloner(const CloneMap& map, void* dst, const void* src)
        : _map(map), _dstBase(static_cast<char*>(dst)), _srcBase(static_cast<const char*>(src)) {}

    void Field(const char*, bool& v) override { v = Src(v); }
    void Field(const char*, int& v) override { v = Src(v); }
    void Field(const char*, float& v) override { v = Src(v); }
    void Field(const char*, double& v) override { v = Src(v); }
    void Field(const char*, std::string& v) override { v = Src(v); }
    void Field(const char*, Vec2& v) override { v = Src(v); }
    void Field(const char*, Vec3& v) override { v = Src(v); }
    void Field(const char*, Quat& v) override { v = Src(v); }
    void Field(const char*, Color& v) override { v = Src(v); }
    void Field(const char*, EnumAccess& e) override { e.CopyFrom(SrcAddress(e.Address())); }
    void Field(const char*, AssetAccess& a) override { a.CopyFrom(SrcAddress(a.Address())); }
    void Field(const char*, RefBase& ref, const RefTypeInfo& info) override {
        // The plain copy comes first because the map is keyed by source objects. A null target, or
        // one with no entry in the map, keeps the copied value.
        const RefBase& src = Src(ref);
        ref = src;
        Remap(ref, info);
    }
    void Field(const char*, BoundEventBase& e) override {
        // Only the persistent calls are taken from the source; whatever else the event holds stays
        // as the new component made it.
        e.persistentCalls = Src(e).persistentCalls;
        for (auto& call : e.persistentCalls) Remap(call.target, detail::RefInfoOf<Object>());
    }
    void Field(const char*, RecordAccess& rec) override {
        Scoped scope(*this, rec.Address(), SrcAddress(rec.Address()));
        rec.Visit(*this);
    }
    void Field(const char*, ListAccess& list) override {
        const void* srcList = SrcAddress(list.Address());
        // The elements may lie outside the component's own memory, where its offsets do not reach.
        // CopyFrom gives the copy its elements, then each one is visited with both bases set to
        // that element pair, so that references inside it are remapped too.
        list.CopyFrom(srcList);
        for (size_t i = 0; i < list.Size(); ++i) {
            void* dstElem = list.ElementAddress(i);
            if (!dstElem) break;  // lists of bools: the copy is complete
            Scoped scope(*this, dstElem, list.ElementAddressOf(srcList, i));
            list.VisitElement(*this, i);
        }
    }

private:
    // Moves both bases to a nested record or element and puts the former ones back on destruction,
    // so nesting can go to any depth and the fields that follow are still measured from the
    // enclosing object.
    struct Scoped {
        Cloner& c;
        char* dst;
        const char* src;
        Scoped(Cloner& cl, void* d, const void* s) : c(cl), dst(cl._dstBase), src(cl._srcBase) {
            c._dstBase = static_cast<char*>(d);
            c._srcBase = static_cast<const char*>(s);
        }
        ~Scoped() {
            c._dstBase = dst;
            c._srcBase = src;
        }
    };
    // A field 24 bytes past _dstBase is read 24 bytes past _srcBase. This holds only while the
    // field lies in the block _dstBase points to.
    const void* SrcAddress(const void* dst) const { return _srcBase + (static_cast<const char*>(dst) - _dstBase); }
    template <class T> const T& Src(const T& dst) const { return *static_cast<const T*>(SrcAddress(&dst)); }
    void Remap(RefBase& ref, const RefTypeInfo& info) {
        Object* target = ref.object();
        if (!target) return;
        auto it = _map.find(target);
        if (it != _map.end()) info.assign(ref, it->second);
    }

    const CloneMap& _map;
    char* _dstBase;
    const char* _srcBase;
};

struct Pair {
    const Component* src;
    Component* dst;
};

}  // namespace

std::unique_ptr<SceneObject> CloneTree(const SceneObject& source) {
    CloneMap map;
    std::vector<Pair> pairs;
    // Build the tree top-down, linking each copy to its copied parent.
    std::unique_ptr<SceneObject> root;
    struct Item {
        const SceneObject* src;
        SceneObject* parentCopy;
    };
    std::vector<Item> stack{{&source, nullptr}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const SceneObject& src = *item.src;
        SceneObject* dst = item.parentCopy ? item.parentCopy->CreateChild(src.name) : nullptr;
        // The source root is pushed without a parent copy, so it becomes the returned root, which
        // owns the rest through its children.
        if (!dst) {
            root = std::make_unique<SceneObject>(src.name);
            dst = root.get();
        }
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->transform().SetLocalPosition(src.transform().localPosition());
        dst->transform().SetLocalRotation(src.transform().localRotation());
        dst->transform().SetLocalScale(src.transform().localScale());
        if (!src.activeSelf()) dst->SetActive(false);
        map[&src] = dst;
        for (auto& c : src.components()) {
            if (c->destroyed()) continue;
            // The dynamic type picks the factory, so source and copy have the same layout, which
            // the Cloner's offsets depend on. An unregistered component is logged and left out,
            // and the rest of the tree is still copied.
            const ComponentType* type = TypeRegistry::Get().FindComponent(typeid(*c));
            if (!type) {
                Log::Error("cannot clone a component of an unregistered type on " + src.Path());
                continue;
            }
            Component* copy = dst->AddComponent(type->create());
            map[c.get()] = copy;
            pairs.push_back({c.get(), copy});
        }
        // Children pushed in reverse so they are created in document order.
        auto& kids = src.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (!(*it)->destroyRequested()) stack.push_back({it->get(), dst});
    }
    for (auto& p : pairs) {
        Cloner cloner(map, p.dst, p.src);
        p.dst->Reflect(cloner);
    }
    return root;
}

}  // namespace engine
