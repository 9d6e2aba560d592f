#pragma once

#include "devices/update/UpdateResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

namespace firmware {

// What a firmware file must be before the first byte of it is written.
struct ImageRequirements {
    std::int64_t minBytes = 1;
    std::int64_t maxBytes = 0; // 0: no upper limit
    // The MD5 the file must have, 32 hexadecimal digits in any case; empty: not checked.
    QString md5;
    // The file's first `headBytes` bytes name the model it is for: `forThisModel` says whether
    // that model is the device's. Not set: not checked.
    int headBytes = 0;
    std::function<bool(QByteArrayView head)> forThisModel;
};

// The Check phase's file check: "firmware.bin: 12 bytes, at least 1024 expected",
// "firmware.bin: MD5 ... differs from ...", "firmware.bin: made for another model".
// Reads the file once, piece by piece.
StepResult checkImage(const QString& path, const ImageRequirements& requirements);

} // namespace firmware
