#pragma once
// What the advertising services need of other services of the kit, which implement these next to
// BaseManager: the rating prompt (is its pop-up on screen?) and the cross-promotion
// requests.
#include <functional>

namespace zorvan::kitbag {

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // The rating pop-up is on screen.
    virtual bool IsShow() const = 0;
};

// The cross-promotion requests of the games API (its "display" report).
class CrossPromoReporter {
public:
    virtual ~CrossPromoReporter() = default;
    virtual void DisplayAd() = 0;
};

}  // namespace zorvan::kitbag
