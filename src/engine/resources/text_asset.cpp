/*
 * Makes plain text loadable as a resource: a static initializer registers a ".txt" loader that
 * returns the file's whole content as a TextAsset.
 */
#include "engine/resources/text_asset.h"

#include <fstream>
#include <sstream>

#include "engine/resources/resources.h"

namespace engine {

namespace {

const bool kLoaderRegistered = [] {
    Resources::RegisterFileLoader(".txt", [](const std::string& file, const std::string&,
                                             std::string& error) -> std::shared_ptr<Asset> {
        // Binary mode keeps the bytes as stored, so line endings are not translated.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file;
            return nullptr;
        }
        std::ostringstream content;
        content << in.rdbuf();
        auto asset = std::make_shared<TextAsset>();
        asset->text = content.str();
        return asset;
    });
    return true;
}();

}  // namespace
}  // namespace engine
