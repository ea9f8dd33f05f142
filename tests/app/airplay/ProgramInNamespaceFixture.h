#pragma once

#include "support/AirPlayProgramDriver.h"
#include "support/NetworkNamespace.h"
#include "support/PrivateAvahiDaemon.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace airplaytest {

// For tests of the program as a user runs it: the test's network namespace
// with a service-discovery daemon of its own, the X server to drive it
// through, and a home whose defaults answer the first start's prompts.
class ProgramInNamespaceTest : public vdtest::NetworkTest
{
protected:
    void SetUp() override
    {
        vdtest::NetworkTest::SetUp();
        if (IsSkipped())
            return;
        if (!vdtest::hasDisplay() || !vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the test display with XTEST";
        daemon = std::make_unique<vdtest::PrivateAvahiDaemon>();
        if (!daemon->running())
            GTEST_SKIP() << daemon->reason().toStdString();
        home = std::make_unique<vdtest::TempHome>();
        vdtest::AirPlayProgramDriver::answerFirstStartPrompts();
    }
    void TearDown() override
    {
        home.reset();
        vdtest::NetworkTest::TearDown();
    }

    std::unique_ptr<vdtest::PrivateAvahiDaemon> daemon;
    std::unique_ptr<vdtest::TempHome> home;
};

// For tests of the program recording a mirrored phone: its home holds the
// receiver switched on and the test key that the stand-in sender wraps its
// session key with.
class PhoneRecordingProgramTest : public ProgramInNamespaceTest
{
protected:
    static inline const QString kTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");

    void SetUp() override
    {
        ProgramInNamespaceTest::SetUp();
        if (IsSkipped())
            return;
        vdtest::AirPlayProgramDriver::prepareHome(kTestKey);
        program = std::make_unique<vdtest::AirPlayProgramDriver>(QStringLiteral(VD_PROGRAM_PATH));
    }
    void TearDown() override
    {
        program.reset();
        ProgramInNamespaceTest::TearDown();
    }

    std::unique_ptr<vdtest::AirPlayProgramDriver> program;
};

} // namespace airplaytest
