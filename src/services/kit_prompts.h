#pragma once
// What the advertising service needs of two other services of the kit, which implement these
// next to BaseManager: the rating prompt (is its pop-up on screen?) and the consent dialog.
#include <functional>

namespace zorvan::kitbag {

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // The rating pop-up is on screen.
    virtual bool IsShow() const = 0;
};

class ConsentDialog {
public:
    virtual ~ConsentDialog() = default;
    // Opens the dialog; `action` runs once when the player closes it.
    virtual void Show(std::function<void()> action) = 0;
};

}  // namespace zorvan::kitbag
