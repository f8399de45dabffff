#pragma once
// A plain text resource: a ".txt" file under the resources folder, loaded whole (UTF-8). What the
// text means (a language table, a credits page) is for its reader to parse.
#include <string>

#include "engine/resources/asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    ENGINE_ASSET_TYPE("TextAsset");
    std::string text;
};

}  // namespace engine
