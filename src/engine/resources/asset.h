#pragma once
// Base of data assets loaded from assets/Resources (vehicle and skin descriptions, event
// channels, physics materials, meshes, textures, clips, configuration). One shared instance per
// resource path; held by std::shared_ptr.
#include <string>

#include "engine/reflection/reflect.h"
#include "engine/scene/object.h"

// Declares the registered name of an asset class, used by asset fields to report type errors.
#define ENGINE_ASSET_TYPE(Name) static constexpr const char* kTypeName = Name

namespace engine {

class FieldCheck;

class Asset : public Object {
public:
    ENGINE_ASSET_TYPE("Asset");
    std::string name;  // the file name without extension
    std::string path;  // the resource path it was loaded from, empty when made in code

    virtual void Reflect(Reflector& /*r*/) {}
    // Called once its fields are loaded, before OnLoaded: records every field value this type
    // cannot work with. An asset with problems is not loaded.
    virtual void CheckFields(FieldCheck& /*check*/) const {}
    // Called once its fields are loaded.
    virtual void OnLoaded() {}
    const char* TypeName() const;
};

}  // namespace engine
