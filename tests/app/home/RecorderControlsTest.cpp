#include "app/home/RecorderControls.h"
#include "app/home/ViewController.h"

#include <gtest/gtest.h>

namespace app {

// Every state of the running recorders, with and without a camera and an iOS
// device, when every recorder is built: each control follows its own bit
// only; the camera also needs a camera, the iOS menu item a device.
TEST(RecorderControlsTest, EachControlFollowsItsOwnRecorder)
{
    struct Row
    {
        int recodeType;
        bool screen, camera, iOS, audio, holdsDisplay;
    };
    const Row rows[] = {
        {0, true, true, true, true, false},    {1, false, true, true, true, true},
        {2, true, false, true, true, false},   {4, true, true, false, true, true},
        {8, true, true, true, false, false},   {10, true, false, true, false, false},
        {15, false, false, false, false, true},
    };
    constexpr int kAllBuilt = 15;
    for (const Row& row : rows) {
        for (const bool camera : {false, true}) {
            for (const bool devices : {false, true}) {
                SCOPED_TRACE(testing::Message() << "t=" << row.recodeType << " camera=" << camera
                                                << " devices=" << devices);
                const RecorderControls c = RecorderControls::forState({row.recodeType, camera, devices, kAllBuilt});
                EXPECT_EQ(c.screenEnabled, row.screen);
                EXPECT_EQ(c.cameraEnabled, row.camera && camera);
                EXPECT_EQ(c.iOSEnabled, row.iOS);
                EXPECT_EQ(c.iOSMenuEnabled, row.iOS && devices);
                EXPECT_EQ(c.audioEnabled, row.audio);
                EXPECT_EQ(c.screenAlpha, row.screen ? 1.0 : 0.6);
                EXPECT_EQ(c.cameraAlpha, row.camera && camera ? 1.0 : 0.6);
                EXPECT_EQ(c.iOSAlpha, row.iOS ? 1.0 : 0.6);
                EXPECT_EQ(c.audioAlpha, row.audio ? 1.0 : 0.6);
                EXPECT_EQ(RecorderControls::holdsDisplay(row.recodeType), row.holdsDisplay);
            }
        }
    }
}

// A recorder this build lacks is never offered, whatever runs.
TEST(RecorderControlsTest, RecordersNotBuiltStayUnavailable)
{
    const RecorderControls c = RecorderControls::forState({0, true, true, ViewController::Screen});
    EXPECT_TRUE(c.screenEnabled);
    EXPECT_FALSE(c.cameraEnabled || c.iOSEnabled || c.iOSMenuEnabled || c.audioEnabled);
    EXPECT_EQ(c.cameraAlpha, 0.6);
    EXPECT_EQ(c.audioAlpha, 0.6);
}

// The model rule for computers that name their model.
TEST(RecorderControlsTest, OlderModelsCannotRecordDevices)
{
    const std::pair<const char*, bool> cases[] = {
        {"MacBookPro5,5", false}, {"MacBookPro11,1", true}, {"Macmini6,2", true}, {"iMac4,1", false},
        {"MacBook10,1", true},    {"J180dAP ADP3,2", true}, {"", true},          {"Unknown", false},
    };
    for (const auto& [model, capable] : cases)
        EXPECT_EQ(ViewController::enableiOSRecorderForModel(QString::fromLatin1(model)), capable) << model;
    EXPECT_TRUE(ViewController::enableiOSRecorder());
}

} // namespace app
