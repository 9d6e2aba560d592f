#pragma once

namespace chipsdk {

// Route of a packet: which device it addresses, and so which recipient byte goes in front of
// its frame and whether it travels inside the relay wrapper to a wireless partner.
// It is an int on the wire of the flat interface (the first byte of its NV and command records),
// so values outside the named ones can reach a packet; those are sent without a recipient byte.
enum MarloCmdRecipient : int {
    // The device attached over USB HID: recipient byte 0x00.
    RECIPIENT_LOCAL = 0,
    // A headset (or LE Audio device) reached through a dongle: recipient byte from the registry.
    RECIPIENT_REMOTE = 1,
    // The partner of the attached device, through the relay wrapper: recipient byte 0x00.
    RECIPIENT_LOCAL_PARTNER = 2,
    // The partner of a headset behind a dongle, through the relay wrapper.
    RECIPIENT_REMOTE_PARTNER = 3,
    // Targets of the firmware controls; mapped to 0 or 1 before they reach a packet.
    RECIPIENT_FOTA_AGENT = 4,
    RECIPIENT_FOTA_PARTNER = 5,
    RECIPIENT_FOTA_REMOTE_PARTNER = 6,
    // A Bluetooth HID device: recipient byte 0x00.
    RECIPIENT_BT_HID = 7,
};

} // namespace chipsdk
