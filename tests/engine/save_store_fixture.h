#pragma once
// A fresh memory-only store made current for one test, the previous one restored afterwards.
#include "engine/storage/save_store.h"

class FreshSaveStore {
public:
    FreshSaveStore() : _previous(engine::SaveStore::SetCurrent(&store)) {}
    ~FreshSaveStore() { engine::SaveStore::SetCurrent(_previous); }
    FreshSaveStore(const FreshSaveStore&) = delete;
    FreshSaveStore& operator=(const FreshSaveStore&) = delete;

    engine::SaveStore store;

private:
    engine::SaveStore* _previous;
};
