#pragma once

#include "devices/command/CommandTable.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The settings of the speakerphones: the full models (VXSPKDevice, 32-byte reports 7, output
// unless a row says feature) and the older compact models (VXQSeriesDevice, the group-2 settings
// in 21-byte feature reports 7).
namespace speakerphone {

enum class Setting : devices::SettingId {
    Mac,
    Name,
    NoiseReduction,
    StandbyTime,
    Version,
    Sound,
    Light,
    HdCall,
    GainLevel,
    SerialNumber,
    Reset,
    PickupPattern,
    ConnectBack,
    BluetoothSwitch,
    PlayNoiseReduction,
    Uuid,
    MicNumbers,
    BatteryAndMicStatus,
    UpgradeSwitchOn,
    UpgradeSwitchOff,
    UpgradeStart,
    UpgradeProgress,
    UpgradeResult,
    UpgradeFinish,
    // Replies of the upgrades only: the device asking for the next slice of the main firmware,
    // and its answer to the firmware message of the block transfer (written as a report 8).
    SliceRequest,
    FirmwareMessageAnswer,
};
using enum Setting;

// The texts a speakerphone is known by, made only here: what its record stores and what the
// firmware update compares a returning device by.
//   - the MAC address from the six bytes of the MAC reply: lower-case hexadecimal without
//     leading zeros, joined by ':' ("a:1b:2c:3d:4e:5"); a null text for fewer than six bytes;
//   - the UUID from the UUID reply (the whole report, as received): its lower-case hexadecimal;
//     a null text for an empty reply.
QString macText(QByteArrayView macFields);
QString uuidText(QByteArrayView uuidReply);

// The text replies (the Bluetooth name, the serial number) decode to a devices::TextPiece: the
// report's index (byte 3, 0 for the first), the whole text's length in bytes (bytes 4-5, high
// first) and this report's bytes (byte 6 counts them, cut at the report's end). A name longer than
// one report carries (25 bytes) comes in two; the pages join them with devices::TextJoiner.

// The full models' table.
const devices::CommandTable& commands();
// The compact models' table: the same group-2 settings as feature reports of 21 bytes.
const devices::CommandTable& compactCommands();

} // namespace speakerphone
