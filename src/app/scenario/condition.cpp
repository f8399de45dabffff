/*
 * Turns a text such as "speed >= 10" into a condition and tests it against live values. Parse
 * fixes the operator and the right side, as a number or a text, while the left side stays a name
 * that Evaluate passes to the caller's reader each time. One parsed condition can therefore be
 * evaluated repeatedly as the value changes.
 */
#include "app/scenario/condition.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace scenario {
namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The whole text has to be a finite number: "12px", "inf" and "nan" are refused, and Parse then
// treats them as words.
std::optional<double> AsNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::string ValueText(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) {
        char buf[64];
        // %g keeps six significant digits, so 1234567 reads 1.23457e+06. Evaluate compares the
        // full value, not this text.
        std::snprintf(buf, sizeof buf, "%g", *d);
        return buf;
    }
    return std::get<std::string>(v);
}

std::optional<Condition> Condition::Parse(const std::string& text, std::string& why) {
    // Two-character operators come first; otherwise "hp<=5" would split at "<" and leave the word
    // "=5".
    static const std::array<std::pair<const char*, Op>, 6> ops{
        {{"==", Op::Eq}, {"!=", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}}};
    // The first operator outside a quoted text splits the condition.
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        for (auto& [sym, op] : ops) {
            size_t n = std::char_traits<char>::length(sym);
            if (text.compare(i, n, sym) != 0) continue;
            Condition c;
            c._text = text;
            c._left = Trim(text.substr(0, i));
            c._op = op;
            std::string right = Trim(text.substr(i + n));
            if (c._left.empty() || right.empty()) {
                why = "a condition is \"<value> <op> <number, word or \\\"text\\\">\"";
                return std::nullopt;
            }
            // Quotes are checked before numbers, so "10" in quotes stays a text while a bare 10
            // becomes a number.
            if (right.size() >= 2 && right.front() == '"' && right.back() == '"')
                c._right = right.substr(1, right.size() - 2);
            else if (auto num = AsNumber(right)) c._right = *num;
            else if (right.find_first_of(" \t\"") == std::string::npos) c._right = right;
            else {
                why = "the right side \"" + right + "\" is not a number, a word or a quoted text";
                return std::nullopt;
            }
            return c;
        }
    }
    why = "no comparison (== != < <= > >=) in \"" + text + "\"";
    return std::nullopt;
}

Condition::Result Condition::Evaluate(const Reader& read) const {
    std::string why;
    std::optional<Value> left = read(_left, why);
    if (!left) return {false, why};
    // The value read is reported whether or not the condition holds.
    Result r{false, ValueText(*left)};
    int cmp;
    auto* ln = std::get_if<double>(&*left);
    auto* rn = std::get_if<double>(&_right);
    if (ln && rn) {
        cmp = *ln < *rn ? -1 : (*ln > *rn ? 1 : 0);
    } else if (ln || rn) {
        // A number against a word: only "is it different" can hold.
        r.ok = _op == Op::Ne;
        return r;
    } else {
        // Texts compare character by character, so "10" sorts before "9", unlike the numbers.
        cmp = std::get<std::string>(*left).compare(std::get<std::string>(_right));
        cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
    }
    switch (_op) {
        case Op::Eq: r.ok = cmp == 0; break;
        case Op::Ne: r.ok = cmp != 0; break;
        case Op::Lt: r.ok = cmp < 0; break;
        case Op::Le: r.ok = cmp <= 0; break;
        case Op::Gt: r.ok = cmp > 0; break;
        case Op::Ge: r.ok = cmp >= 0; break;
    }
    return r;
}

}  // namespace scenario
