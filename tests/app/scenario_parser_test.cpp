/*
 * Checks how scenario texts become steps and how conditions are judged. Good texts are parsed and
 * their steps inspected; bad ones must yield no scenario and an error that leads to the offending
 * place. Errors in the JSON itself are placed by line and column, errors in its meaning by a path.
 * Conditions are tested apart from the parser, with a small reader standing in for the game's
 * values.
 */
#include <gtest/gtest.h>

#include "app/scenario/condition.h"
#include "app/scenario/scenario.h"

using namespace scenario;

namespace {

TEST(ScenarioParserTest, ReadsEveryKindOfStep) {
    std::string error;
    auto sc = ParseScenarioText(R"({
      "seed": 7, "frameTime": 0.0166667,
      "store": { "LEVEL1": 3, "COINS": 50, "SPEED": 1.5, "PSEUDO1": "Bob" },
      "steps": [
        { "wait": 1.5 }, { "frames": 10 }, { "tap": "MenuHome/bPlay" },
        { "down": "bGas" }, { "up": "bGas" }, { "hold": "bGas", "seconds": 2.0 },
        { "drag": "vehicleCarousel", "dx": -600, "dy": 0, "seconds": 0.3 },
        { "axis": { "Horizontal": 1, "Vertical": 0 } }, { "key": "space" },
        { "until": "state == Win", "timeout": 60 }, { "expect": "store.LEVEL1 == 2" },
        { "screenshot": "out/win.png" }, { "pause": true }, { "pause": false }, { "quit": true }
      ]})",
                                "s.json", error);
    ASSERT_TRUE(sc) << error;
    EXPECT_EQ(sc->seed, 7u);
    // Both pause steps count, so there are 15 steps. The order of the text is kept, which is why
    // the drag is found at 6, the axis at 7 and the until at 9.
    ASSERT_EQ(sc->steps.size(), 15u);
    EXPECT_EQ(sc->steps[6].kind, Step::Kind::Drag);
    EXPECT_FLOAT_EQ(sc->steps[6].dx, -600);
    EXPECT_EQ(sc->steps[7].axes.size(), 2u);
    // The timeout of an until step is held in the step's seconds.
    EXPECT_DOUBLE_EQ(sc->steps[9].seconds, 60);
}

TEST(ScenarioParserTest, DataFolderIsTemporaryUnlessThePlayersIsAskedFor) {
    struct Case {
        const char* json;
        bool player;
    };
    // Leaving the field out must mean the same as writing temporary, so a scenario touches the
    // player's data just when it says so.
    for (Case c : {Case{R"({"steps": []})", false}, Case{R"({"dataFolder": "temporary", "steps": []})", false},
                   Case{R"({"dataFolder": "player", "steps": []})", true}}) {
        std::string error;
        auto sc = ParseScenarioText(c.json, "s.json", error);
        ASSERT_TRUE(sc) << error;
        EXPECT_EQ(sc->playerDataFolder, c.player) << c.json;
    }
}

TEST(ScenarioParserTest, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The large numbers probe different limits. 4294967296 is 2 to the 32nd, one more than 32
    // unsigned bits hold. 1e300 is a valid double and gets as far as the field's own check, while
    // 1e400 overflows a double and fails as JSON, at column 14 where the number begins. The
    // unfinished text is 11 characters long, so its error is at column 12, just past the end.
    for (Case c :
         {Case{R"({"steps": [{"wait": "long"}]})", "s.json: /steps/0/wait: expected a number"},
          Case{R"({"steps": [{"hold": "bGas"}]})", "s.json: /steps/0: hold needs \"seconds\""},
          Case{R"({"steps": [{"fly": 1}]})", "s.json: /steps/0/fly: unknown step"},
          Case{R"({"steps": [{"tap": "bPlay", "twice": true}]})", "s.json: /steps/0/twice: unknown field"},
          Case{R"({"steps": [{"until": "state Win"}]})", "s.json: /steps/0/until: no comparison"},
          Case{R"({"steps": [{"axis": {"Sideways": 1}}]})", "s.json: /steps/0/axis/Sideways: unknown axis"},
          Case{R"({"store": {"A": [1]}, "steps": []})", "s.json: /store/A: expected a number or a text"},
          Case{R"({"seeds": 1, "steps": []})", "s.json: /seeds: unknown field"},
          Case{R"({"dataFolder": "home", "steps": []})", "s.json: /dataFolder: expected \"temporary\" or"},
          Case{R"({"steps": [{"input": [[0, 9999]]}]})", "s.json: /steps/0/input/0/1: no such key"},
          Case{R"({"steps": [{"input": [], "axes": [1]}]})", "s.json: /steps/0/axes: expected [horizontal, vertical]"},
          Case{R"({"steps": {}})", "s.json: /steps: expected a list"},
          Case{R"({"steps": [{"frames": 4294967296}]})", "s.json: /steps/0/frames: expected a whole number"},
          Case{R"({"steps": [{"wait": 1e300}]})", "s.json: /steps/0/wait: expected at most 1000000 seconds"},
          Case{R"({"steps": [{"drag": "a", "dx": 1e300}]})", "s.json: /steps/0/dx: expected a number"},
          Case{R"({"steps": [{"screenshot": "shot.jpg"}]})", "s.json: /steps/0/screenshot: screenshots are PNG"},
          Case{R"({"store": {"LEVEL1": 4294967296}, "steps": []})", "s.json: /store/LEVEL1: expected a whole"},
          Case{R"({"seed": 4294967296, "steps": []})", "s.json: /seed: expected a whole number"},
          Case{R"({"steps": [)", "s.json:1:12: not valid JSON (syntax error"},
          Case{"{\n  \"steps\": [\n    {\"wait\": 1e400}]}", "s.json:3:14: not valid JSON (number overflow"}}) {
        std::string error;
        EXPECT_FALSE(ParseScenarioText(c.json, "s.json", error)) << c.json;
        // Only the start of the message is compared, so the JSON library's own wording after it
        // may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ScenarioParserTest, DeepNestingIsRefusedBeforeAnythingRecursesIntoIt) {
    // 200,000 levels in a step: copying the step for the journal used to overflow the stack.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    std::string error;
    EXPECT_FALSE(ParseScenarioText(R"({"steps": [{"wait": )" + deep + "}]}", "s.json", error));
    // The object, the steps list and the step use three levels, and the first added bracket is at
    // column 21. The 62nd, at column 82, opens level 65 and is the first one refused.
    EXPECT_EQ(error, "s.json:1:82: nested deeper than 64 levels");
}

TEST(ConditionTest, ComparesNumbersWordsAndQuotedTexts) {
    // Gives a left-hand name its value, or nothing and a reason when the name is unknown. Numbers
    // are doubles, so level can be compared with 2.5.
    auto read = [](const std::string& left, std::string& why) -> std::optional<Value> {
        if (left == "level") return Value(2.0);
        if (left == "state") return Value(std::string("Win"));
        if (left == "store.PSEUDO1") return Value(std::string("Big Bob"));
        why = "unknown";
        return std::nullopt;
    };
    struct Case {
        const char* text;
        bool ok;
    };
    // The last two cases parse well and fail in the evaluation: a text never equals a number here,
    // and coins is a name the reader does not know. The quotes let a text with a space stand on
    // the right.
    for (Case c : {Case{"level == 2", true}, Case{"level >= 3", false}, Case{"level < 2.5", true},
                   Case{"level != 2", false}, Case{"state == Win", true}, Case{"state != Lose", true},
                   Case{"store.PSEUDO1 == \"Big Bob\"", true}, Case{"state == 4", false}, Case{"coins > 1", false}}) {
        std::string why;
        auto cond = Condition::Parse(c.text, why);
        ASSERT_TRUE(cond) << c.text << ": " << why;
        EXPECT_EQ(cond->Evaluate(read).ok, c.ok) << c.text;
    }
}

}  // namespace
