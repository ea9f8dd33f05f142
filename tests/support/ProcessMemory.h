#pragma once

#include <QByteArray>

namespace vdtest {

// A memory figure of a process from the kernel's account of it
// (/proc/<pid>/status: "VmRSS" resident now, "VmHWM" the peak), in MB; this
// process for pid 0. Zero when the process or the figure is not there.
double processMemoryMB(const QByteArray& key, qint64 pid = 0);

} // namespace vdtest
