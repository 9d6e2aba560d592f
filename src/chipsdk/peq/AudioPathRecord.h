#pragma once

namespace chipsdk {

// What the SDK keeps of one set of the PEQ subset list: whether it is one of the four user sets
// (NV keys coefficient base + 28 .. + 31) or a set the chip ships with, and the category id it is
// known by (101 + slot for a user set, else the EQ index it was first stored under).
struct AudioPathRecord {
    bool mIsUserSet = false;
    int mNvKey = 0;
    int mUserSlot = 0;
    int mCategoryId = 0;
};

} // namespace chipsdk
