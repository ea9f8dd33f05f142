#pragma once

#include "inkpane/Inkpane.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace inkpanetest {

// The tests hand Inkpane the program's resource folder, as the program does
// at start. Included by one file of each test program.
class InkpaneResourcesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath()); }
};

inline const auto* const inkpaneResources = ::testing::AddGlobalTestEnvironment(new InkpaneResourcesEnvironment);

} // namespace inkpanetest
