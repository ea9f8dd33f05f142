#include "engine/gl/VitrelBasaltFilter.h"
#include "engine/gl/VitrelBlueVelvetFilter.h"
#include "engine/gl/VitrelCreekFilter.h"
#include "engine/gl/VitrelGymnopediesFilter.h"
#include "engine/gl/VitrelKyotoFilte.h"
#include "engine/gl/VitrelLicoriceFilter.h"
#include "engine/gl/VitrelMalachiteFilter.h"
#include "engine/gl/VitrelRosewoodFilter.h"
#include "engine/gl/VitrelThamesFilter.h"
#include "engine/gl/VitrelVeldeFilter.h"

#include "platform/foundation/Bundle.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

template <typename Look> std::shared_ptr<VitrelLookupLook> makeLookupLook()
{
    return std::make_shared<Look>();
}

} // namespace

TEST(VitrelLookupLooks, EachLookDrawsItsOwnTable)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* table;
        std::shared_ptr<VitrelLookupLook> (*make)();
    };
    const Case cases[] = {
        {"Licorice", &makeLookupLook<VitrelLicoriceFilter>},
        {"Basalt", &makeLookupLook<VitrelBasaltFilter>},
        {"Malachite", &makeLookupLook<VitrelMalachiteFilter>},
        {"Gymnopedies", &makeLookupLook<VitrelGymnopediesFilter>},
        {"Creek", &makeLookupLook<VitrelCreekFilter>},
        {"Kyoto", &makeLookupLook<VitrelKyotoFilte>},
        {"BlueVelvet", &makeLookupLook<VitrelBlueVelvetFilter>},
        {"Velde", &makeLookupLook<VitrelVeldeFilter>},
        {"Rosewood", &makeLookupLook<VitrelRosewoodFilter>},
        {"Thames", &makeLookupLook<VitrelThamesFilter>},
    };
    const QImage source = vdtest::patternPicture({37, 23});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QImage table(platform::Bundle::mainBundle().pathForResource(
            QStringLiteral("lookup_") + QString::fromLatin1(c.table), QStringLiteral("png"),
            QStringLiteral("DuvivIDISource.bundle")));
        ASSERT_FALSE(table.isNull());
        const auto look = c.make();
        ASSERT_TRUE(look->hasLookupTable());
        platform::gl::VitrelPicture picture(source);
        picture.addTarget(look);
        look->useNextFrameForImageCapture();
        ASSERT_TRUE(picture.processImage());
        EXPECT_LE(vdtest::largestChannelDifference(look->imageFromCurrentFramebuffer(),
                                                   vdtest::lookUpPicture(table, source)),
                  2);
    }
}
