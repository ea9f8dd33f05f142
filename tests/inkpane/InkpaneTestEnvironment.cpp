#include "inkpane/Inkpane.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace {

// The tests hand Inkpane the program's resource folder, as the program does at start.
class InkpaneResourcesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath()); }
};

const auto* const inkpaneResources = ::testing::AddGlobalTestEnvironment(new InkpaneResourcesEnvironment);

} // namespace
