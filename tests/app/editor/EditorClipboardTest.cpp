#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/EditorClipboard.h"

using namespace vdtest;
using app::EditorClipboard;

namespace {

// A 10 s clip with a text over 1-3 s, the play head at 6 s.
class EditorClipboardTest : public EditorItemsTest
{
protected:
    EditorClipboardTest()
    {
        text->setDuration(2);
        EXPECT_TRUE(project->addSource(text, 1, 0, engine::QVProject::QVSourceHandleTypeNone));
        views.trackView->setProject(project);
        views.timeLineView->setDuration(project->duration());
        views.timeLineView->setCurrentTime(6);
        clipboard.setChangeHandler([this] { ++changes; });
    }

    engine::QVProject::SourceList textsAt(double start) const
    {
        engine::QVProject::SourceList found;
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source->sourceType() == engine::QVSource::TextSource && qFuzzyCompare(source->startTime(), start))
                found << source;
        }
        return found;
    }

    engine::QVSourcePtr text = EditorSourceMakers::text(1, 2, "Kept");
    EditorClipboard clipboard{views, canvas, [this] { editor.adjustTimeLine(); }};
    int changes = 0;
};

} // namespace

TEST_F(EditorClipboardTest, ACutClipLeavesTheProjectAndIsPastedOnceAtThePlayHead)
{
    views.trackView->selectSourceWithoutRespond(text);
    clipboard.cut();
    EXPECT_EQ(clipboard.cutItem(), text);
    EXPECT_EQ(clipboard.cpItem(), nullptr);
    EXPECT_FALSE(project->annotations().contains(text));
    EXPECT_EQ(views.trackView->rowOfSource(text), -1);
    EXPECT_EQ(canvas.log.last(), "reload 0");
    EXPECT_EQ(editor.log.last(), "adjustTimeLine");

    clipboard.paste();
    const engine::QVProject::SourceList pasted = textsAt(6);
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_NE(pasted.first(), text) << "a copy goes in";
    EXPECT_NE(pasted.first()->sourceID(), text->sourceID());
    EXPECT_DOUBLE_EQ(pasted.first()->duration(), 2);
    EXPECT_GE(views.trackView->rowOfSource(pasted.first()), 0) << "the rows show it";
    EXPECT_EQ(clipboard.cutItem(), nullptr);
    EXPECT_FALSE(clipboard.canPaste());

    views.timeLineView->setCurrentTime(8);
    clipboard.paste();
    EXPECT_TRUE(textsAt(8).isEmpty()) << "a cut clip is pasted once";
    EXPECT_EQ(changes, 2);
}

TEST_F(EditorClipboardTest, ACopiedClipStaysAndIsPastedAgainUntilTheNextCut)
{
    views.trackView->selectSourceWithoutRespond(text);
    clipboard.copy();
    ASSERT_TRUE(clipboard.cpItem());
    EXPECT_NE(clipboard.cpItem(), text);
    EXPECT_NE(clipboard.cpItem()->sourceID(), text->sourceID());
    EXPECT_TRUE(project->annotations().contains(text)) << "copying leaves the clip where it is";

    clipboard.paste();
    views.timeLineView->setCurrentTime(8);
    clipboard.paste();
    EXPECT_EQ(textsAt(6).size(), 1);
    EXPECT_EQ(textsAt(8).size(), 1);
    EXPECT_TRUE(clipboard.canPaste());

    views.trackView->selectSourceWithoutRespond(text);
    clipboard.cut();
    EXPECT_EQ(clipboard.cpItem(), nullptr) << "a cut drops the copy";
    clipboard.paste();
    views.timeLineView->setCurrentTime(9);
    clipboard.paste();
    EXPECT_TRUE(textsAt(9).isEmpty());
}

TEST_F(EditorClipboardTest, WithoutAPickCutAndCopyKeepWhatWasThere)
{
    views.trackView->selectSourceWithoutRespond(text);
    clipboard.copy();
    const engine::QVSourcePtr copy = clipboard.cpItem();
    views.trackView->diselectAllViewsWithoutRespond();
    clipboard.cut();
    clipboard.copy();
    EXPECT_EQ(clipboard.cpItem(), copy);
    EXPECT_TRUE(project->annotations().contains(text));
    EXPECT_EQ(changes, 1);
}
