#pragma once
// A condition of `until` and `expect` steps: "<left> <op> <right>" where left names a value
// ("state", "level", "coins", "store.KEY", "active:PATH", "exists:PATH", "x:PATH", "y:PATH",
// "text:PATH", "fill:PATH", "vehicle.x", "unlocked:VEHICLE", "skin:LINE", "owned:LINE/SKIN", ...), op is one of == != < <= > >= and right is a number, a word or a quoted text.
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace scenario {

// What a left-hand side reads as: a number or a text (words and booleans are texts).
using Value = std::variant<double, std::string>;
std::string ValueText(const Value& v);

class Condition {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    // Null with `why` when the text is not a condition.
    static std::optional<Condition> Parse(const std::string& text, std::string& why);

    // `read` answers the value of a left-hand side, or null when it names nothing readable now.
    using Reader = std::function<std::optional<Value>(const std::string& left, std::string& why)>;
    struct Result {
        bool ok = false;
        std::string actual;  // what the left side read, or why it could not be read
    };
    Result Evaluate(const Reader& read) const;

    const std::string& text() const { return _text; }
    const std::string& left() const { return _left; }

private:
    std::string _text, _left;
    Op _op = Op::Eq;
    Value _right;
};

}  // namespace scenario
