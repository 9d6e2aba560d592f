#pragma once

#include "devices/report/FirmwareStream.h"
#include "devices/update/Report8Flasher.h"

#include <QString>

#include <atomic>

class VXHIDDevice;

// The one-file firmware stream of the headsets and the X30/X35 adapters: 64-byte output reports
// 8 of packet type 0, 32 file bytes each from byte 9, closed by the CRC16_USB of bytes 0 to 40 at
// bytes 41 and 42. Progress goes to the device's page delegate before each write.
//
// `keepGoing`, when given, is checked before each packet: clearing it from another thread ends
// the stream after the packet in flight, with that packet's result.
//
// Returns the last write's result; -1 for a missing or empty file, a failed write or a read
// error.
int streamOneFile(VXHIDDevice& device, const QString& path, const std::atomic_bool* keepGoing);

// The shape of that stream.
report::FirmwareStreamShape oneFileStreamShape();

namespace firmware {

// The headsets and adapters: begin, the one-file stream, 2 s, end, the result of command 3 (after
// as long as the device's own work may take: kReport8DeviceWorkWaitMs).
template <class Record>
Report8Family oneFileFamily(const char* name, int (Record::*begin)(), int (Record::*end)(const QString&))
{
    Report8Family family;
    family.name = QString::fromLatin1(name);
    family.begin = report8Command(begin);
    family.stream = oneFileStreamShape();
    family.pauseBeforeEndMs = 2000;
    family.end = report8Command(end);
    family.statuses = report8ResultStatuses();
    family.statusWaitMs = kReport8DeviceWorkWaitMs;
    return family;
}

} // namespace firmware
