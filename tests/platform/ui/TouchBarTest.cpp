#include "platform/ui/TouchBar.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace platform {

namespace {

const QString kTouchBarTestRecording = QStringLiteral("com.vidlark.screenrecord.recording");

// A window's side of the bar: one known identifier, shown by `view`.
class RecordingTouchBarDelegate : public TouchBarDelegate
{
public:
    QWidget view;
    QStringList asked;

    std::unique_ptr<TouchBarItem> makeItemForIdentifier(TouchBar&, const QString& identifier) override
    {
        asked.append(identifier);
        if (identifier != kTouchBarTestRecording)
            return nullptr;
        return std::make_unique<TouchBarItem>(identifier, &view);
    }
};

TEST(TouchBar, DelegateMakesEachKnownItemOnce)
{
    RecordingTouchBarDelegate window;
    TouchBar bar;
    bar.setDelegate(&window);
    bar.setDefaultItemIdentifiers({QStringLiteral("other"), kTouchBarTestRecording});

    const QList<TouchBarItem*> items = bar.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->identifier(), kTouchBarTestRecording);
    EXPECT_EQ(items[0]->view(), &window.view);
    EXPECT_EQ(bar.itemForIdentifier(kTouchBarTestRecording), items[0]);
    EXPECT_EQ(bar.itemForIdentifier(QStringLiteral("other")), nullptr);
    // Known items are kept; unknown ones are asked for again.
    EXPECT_EQ(window.asked.count(kTouchBarTestRecording), 1);
    EXPECT_EQ(window.asked.count(QStringLiteral("other")), 2);
}

TEST(TouchBar, WithoutDelegateThereAreNoItems)
{
    TouchBar bar;
    bar.setDefaultItemIdentifiers({kTouchBarTestRecording});
    EXPECT_TRUE(bar.items().isEmpty());
    EXPECT_EQ(bar.itemForIdentifier(kTouchBarTestRecording), nullptr);
}

TEST(TouchBar, ItemForgetsAViewThatIsGone)
{
    auto view = std::make_unique<QWidget>();
    TouchBarItem item(kTouchBarTestRecording, view.get());
    view.reset();
    EXPECT_EQ(item.view(), nullptr);
}

} // namespace

} // namespace platform
