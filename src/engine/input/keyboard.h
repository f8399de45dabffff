#pragma once
// The on-screen keyboard of the platform. Desktop builds have none: Open answers null unless a
// provider is installed (tests install one to play a keyboard).
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class KeyboardType { Default = 0, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };
enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

struct KeyboardOptions {
    std::string text;
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
};

class OnScreenKeyboard {
public:
    virtual ~OnScreenKeyboard() = default;
    virtual bool active() const = 0;
    virtual KeyboardStatus status() const = 0;
    virtual std::string text() const = 0;
};

class Keyboards {
public:
    using Provider = std::function<std::shared_ptr<OnScreenKeyboard>(const KeyboardOptions&)>;
    static std::shared_ptr<OnScreenKeyboard> Open(const KeyboardOptions& options);
    static void SetProvider(Provider provider);
};

}  // namespace engine
