#pragma once

#include "chipsdk/peq/MarloEQPayload.h"

namespace chipsdk {

// One stored equaliser setting: its category id, whether it runs on the device (status 1) and its
// curve. getEqPayload hands out a copy, so changing it leaves the setting as it is.
//
// Threads: a value; no shared state.
class MarloEQSettings {
public:
    int getCategoryId() const { return mCategoryId; }
    void setCategoryId(int categoryId) { mCategoryId = categoryId; }
    int getStatus() const { return mStatus; }
    void setStatus(int status) { mStatus = status; }
    MarloEQPayload getEqPayload() const { return mEqPayload; }
    void setEqPayload(const MarloEQPayload& payload) { mEqPayload = payload; }

private:
    int mCategoryId = 0;
    int mStatus = 0;
    MarloEQPayload mEqPayload;
};

} // namespace chipsdk
