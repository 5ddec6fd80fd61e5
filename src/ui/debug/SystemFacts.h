#pragma once

#include <QString>
#include <QStringList>

// What the debug page tells about this computer, read from the system each time it is asked.
namespace SystemFacts {

// Three lines: the system's name, its kernel and version, and the system locale's name.
QString operatingSystem();

// The system's facts as a map in braces ({computerName: ..., memTotal: ...}): the names of the
// computer and the system, the kernel, the processor architecture and the memory from
// /proc/meminfo. Nothing that identifies the machine beyond its name (no machine id).
QString systemInfo();

// One JSON text per display, in the order of the display list: {"id", "name", "size": {"width",
// "height"}, "visiblePosition": {"dx", "dy"}, "visibleSize": {"width", "height"}, "scaleFactor"}
// in that key order, sizes and positions in the display's logical pixels; null where the system
// names nothing.
QStringList displays();

// MemTotal of a /proc/meminfo text ("16337512 kB"); empty when it names none.
QString memTotal(const QByteArray &meminfo);

} // namespace SystemFacts
