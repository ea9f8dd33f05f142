#pragma once

#include <QString>

namespace vdtest {

// The sound devices every private test desktop has (scripts/test starts
// them). A test that records or plays sound names the device it means: the
// desktop's defaults may have been changed by an earlier test of the same
// program.
inline QString testMicrophone() { return QStringLiteral("vd_test_microphone"); }
inline QString testSpeakers() { return QStringLiteral("vd_test_speakers"); }

} // namespace vdtest
