#pragma once
// What the cross-promotion box needs of the games API's cross-promotion requests, which
// implement it next to BaseManager.
#include <functional>

namespace zorvan::kitbag {

// The cross-promotion requests of the games API (its "display" report).
class CrossPromoReporter {
public:
    virtual ~CrossPromoReporter() = default;
    virtual void DisplayAd() = 0;
};

}  // namespace zorvan::kitbag
