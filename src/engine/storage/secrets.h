#pragma once
// Secrets (SDK and API keys) live on the player's or the build machine's configuration, never in
// the repository: the environment variable SLOPESHIFT_<NAME>, else the member <NAME> of
// $XDG_CONFIG_HOME/slopeshift/secrets.json (~/.config/slopeshift/secrets.json; a relative
// XDG_CONFIG_HOME is ignored). The file must be private to its owner: one readable by group or
// others, or that is not a regular file, is not used and a warning says why. Values are never
// logged; only the name of a missing one is.
#include <string>
#include <string_view>

namespace engine {

class Secrets {
public:
    // Empty when the secret is not configured.
    static std::string Get(std::string_view name);
};

}  // namespace engine
