#pragma once

#include "devices/headset/OneFileStream.h"
#include "devices/report/Report8Flasher.h"

namespace firmware {

// The headsets and adapters: begin, the one-file stream, 2 s, end, the result of command 3.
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
    return family;
}

// The headset's one-file exchange.
Report8Family headsetFamily();

} // namespace firmware
