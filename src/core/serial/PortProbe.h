#pragma once

#include "core/serial/PortMap.h"

#include <QString>

#include <array>

namespace vx48 {

// Probes the devices of all port numbers at once (one shared 200 ms wait); false for a number
// without a device. A device named by several numbers is probed once; all of them get its result.
std::array<bool, PortMap::PortCount> probePorts(const PortMap &map);

// Probes the serial device at path: opens it at 19200,N,8,1, sends "ATI1" and a carriage return,
// keeps it open 200 ms and closes it. True when all of that worked; nothing is read.
bool CheckPort(const QString &devicePath);

} // namespace vx48
