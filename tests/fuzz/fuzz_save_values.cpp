// Fuzz target: the values in the player's save store. The input is a list of records (a key from
// the game's and the kit's keys or raw bytes, a type, a value); they are written to a store file,
// read back after reopening (every value must come back as written) and read through the game's
// and the kit's data managers, which must take whatever the store holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/log.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "services/zv_data_manager.h"

namespace {

const char* const kKeys[] = {"LEVEL1",
                             "PSEUDO1",
                             "NAMESKIN1",
                             "COINS1",
                             "ZV_PLAYER_LAUNCH_COUNT1",
                             "ZV_PLAYER_GAME_COUNT1",
                             "VIBRATION1",
                             "SOUNDEFFECT1",
                             "SOUNDMUSIC1",
                             "ADSSHOW1",
                             "EMBER_REVENUE1",
                             "LANGUAGE1",
                             "GDPR_ADS1",
                             "GDPR_ANALYTICS1",
                             "INTERSTITIALS_NB1",
                             "REWARDEDS_NB1",
                             "TIMESTAMP1",
                             "LEVEL_PLAYED1",
                             "LEVEL_WON1",
                             "ZV_PLAYER_SAMPLE1"};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Bytes(size_t n) {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

std::filesystem::path StoreFile() {
    static std::filesystem::path file = [] {
        // Memory-backed when the machine has it: the store syncs every flush, thousands a minute.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto dir = base / ("slopeshift-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir / engine::SaveStore::kFileName;
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    std::error_code ec;
    std::filesystem::remove(StoreFile(), ec);
    std::vector<std::pair<std::string, engine::SaveStore::Value>> written;
    {
        engine::SaveStore store(StoreFile());
        Reader in{data, size};
        while (in.more() && written.size() < 64) {
            uint8_t k = in.Byte();
            std::string key = k < 200 ? kKeys[k % std::size(kKeys)] : in.Bytes(in.Byte() % 16);
            uint8_t type = in.Byte() % 3;
            engine::SaveStore::Value value;
            if (type == 0) {
                int32_t v = 0;
                std::string b = in.Bytes(4);
                std::memcpy(&v, b.data(), b.size());
                store.SetInt(key, v);
                value = v;
            } else if (type == 1) {
                float v = 0;
                std::string b = in.Bytes(4);
                std::memcpy(&v, b.data(), b.size());
                store.SetFloat(key, v);
                value = v;
            } else {
                std::string v = in.Bytes(in.Byte());
                store.SetString(key, v);
                value = v;
            }
            std::erase_if(written, [&](auto& e) { return e.first == key; });
            written.emplace_back(key, value);
        }
        if (!store.Flush()) return 0;
    }
    engine::SaveStore reopened(StoreFile());
    for (auto& [key, value] : written) {
        bool same = false;
        if (auto* i = std::get_if<int32_t>(&value)) same = reopened.GetInt(key, ~*i) == *i;
        else if (auto* f = std::get_if<float>(&value)) {
            float back = reopened.GetFloat(key, 0);
            same = std::memcmp(&back, f, sizeof back) == 0 || (*f != *f && back != back);
        } else {
            same = reopened.GetString(key, "\x01missing") == std::get<std::string>(value);
        }
        if (!same) __builtin_trap();  // the store gave back something else than it was given
    }
    engine::SaveStore* previous = engine::SaveStore::SetCurrent(&reopened);
    {
        game::DataManager game;
        zorvan::kitbag::ZVDataManager kit;
        volatile size_t sink = static_cast<size_t>(game.GetLevel()) + game.GetPseudo().size() +
            kit.GetEmberRevenue().size() + static_cast<size_t>(kit.GetPlayerLaunchCount()) + kit.GetLanguage().size() +
            kit.GetVibration() + kit.GetGdprAds();
        (void)sink;
    }
    engine::SaveStore::SetCurrent(previous);
    return 0;
}
