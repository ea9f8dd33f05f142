#include "engine/model/QVAudioSource.h"

#include "ProjectFixtures.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVTrackItem.h"

#include "platform/foundation/PropertyList.h"

#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::shared_ptr<QVAudioSource> audioWithSpeeds(double trim, const QList<std::pair<double, double>>& speeds)
{
    auto source = std::make_shared<QVAudioSource>();
    source->init();
    source->setTrimLocation(trim);
    source->parameter()->keyFramesParameter()->setSpeedArray(projectfixtures::scalarPoints(speeds));
    return source;
}

QVSourcePtr clipOnTrack(std::int64_t track, double start)
{
    auto source = QVSource::create();
    source->setTrackIndex(track);
    source->setStartTime(start);
    source->setDuration(1);
    return source;
}

} // namespace

TEST(QVAudioSource, TimeMapping)
{
    const struct
    {
        double trim;
        QList<std::pair<double, double>> speeds;
        float clipTime;
        float fileTime;
    } cases[] = {
        {2, {}, 3, 3},                        // a plain shift by the trim
        {1, {std::pair(0.0, 2.0)}, 3, 6},     // twice as fast from the start
        {1, {std::pair(4.0, 0.5)}, 6, 5},     // 4 s at speed 1, then 2 s at half speed
        {0, {std::pair(0.0, 0.0)}, 1, 0.01f}, // a speed of 0 plays at 0.01
        {0, {std::pair(0.0, 1.0), std::pair(2.0, 2.0), std::pair(4.0, 1.0)}, 4, 5},
    };
    for (const auto& c : cases) {
        const auto source = audioWithSpeeds(c.trim, c.speeds);
        EXPECT_NEAR(source->videoTimeForPlayTime(c.clipTime), c.trim + c.fileTime, 1e-4) << c.clipTime;
        EXPECT_NEAR(source->playTimeForVideoTime(float(c.trim) + c.fileTime), c.clipTime, 1e-3) << c.fileTime;
    }
    const auto source = audioWithSpeeds(1, {{0, 2}});
    source->setDuration(3);
    EXPECT_NEAR(source->durationWithoutPlaybackSpeed(), 6, 1e-5);
    const auto plain = audioWithSpeeds(1, {});
    plain->setDuration(3);
    EXPECT_EQ(plain->durationWithoutPlaybackSpeed(), 3);
}

TEST(QVAudioSource, EntryAndCopies)
{
    auto source = std::make_shared<QVAudioSource>();
    source->init();
    source->setAudioHeadTransitionDuration(1.5f);
    source->setAudioTailTransitionEnabled(true);
    const QVariantMap info = source->sourceInfo();
    EXPECT_EQ(info.value("type").toInt(), 3);
    EXPECT_EQ(info.value("audioTailTransitionEnabled"), QVariant("1"));
    EXPECT_EQ(info.value("audioHeadTransitionEnabled"), QVariant("0"));
    EXPECT_EQ(info.value("audioHeadTransitionDuration").toFloat(), 1.5f);

    QVariantMap stored = info;
    stored.insert("audioHeadTransitionEnabled", true);
    stored.insert("volume", 0.25);
    const auto read = QVSource::sourceWithInfo(stored, QString(), false);
    const auto audio = std::dynamic_pointer_cast<QVAudioSource>(read);
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->audioHeadTransitionEnabled());
    EXPECT_TRUE(audio->audioTailTransitionEnabled());
    EXPECT_EQ(audio->audioHeadTransitionDuration(), 1.5f);
    EXPECT_EQ(audio->parameter()->volume(), 0.25f);

    const auto copy = std::dynamic_pointer_cast<QVAudioSource>(audio->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->audioHeadTransitionDuration(), 1.5f);
    EXPECT_TRUE(copy->audioTailTransitionEnabled());
    EXPECT_NE(copy->sourceID(), audio->sourceID());
    EXPECT_EQ(QVAudioSource::supportedFileTypes().size(), 12);
}

class QVAudioSourceFile : public vdtest::TempHomeTest
{
};

TEST_F(QVAudioSourceFile, TakesItsLengthFromTheFile)
{
    const QString path = home.filePath("tone.wav");
    vdtest::MediaSpec tone;
    tone.video = false;
    tone.audioFrequency = 440;
    tone.seconds = 1.5;
    ASSERT_TRUE(vdtest::makeMedia(path, tone));
    for (const bool fetch : {true, false}) {
        const auto source = QVAudioSource::sourceWithFilePath(path, fetch);
        EXPECT_EQ(source->sourceType(), QVSource::AudioSource);
        EXPECT_NEAR(source->duration(), 1.5, 0.05) << fetch;
        EXPECT_NEAR(source->originalDuration(), 1.5, 0.05) << fetch;
        EXPECT_EQ(source->startTime(), 0);
        EXPECT_EQ(source->parameter()->volume(), 1.0f);
        EXPECT_TRUE(source->hasPlayerItem());
    }
}

TEST(QVTextSource, NewSourceAndAttributes)
{
    const auto source = QVTextSource::create();
    EXPECT_EQ(source->sourceType(), QVSource::TextSource);
    EXPECT_EQ(source->duration(), 4.0);

    const QVTextAttributes attributes = source->fetchAtttributeWithScale(2);
    EXPECT_EQ(attributes.font.family(), "Helvetica");
    EXPECT_EQ(attributes.font.pointSizeF(), 36);
    EXPECT_EQ(attributes.foregroundColor, QColor(Qt::white));
    EXPECT_EQ(attributes.strokeColor.alpha(), 0);
    EXPECT_DOUBLE_EQ(attributes.strokeWidth, -0.15);
    EXPECT_EQ(attributes.underlineStyle, "0");
    source->parameter()->textParameter()->setTextAttributed(2);
    EXPECT_EQ(source->fetchAtttribute().underlineStyle, "1");
    source->parameter()->textParameter()->setTextAttributed(1);
    EXPECT_EQ(source->fetchAtttribute().underlineStyle, "0");
    source->parameter()->textParameter()->setTextFont(std::nullopt);
    source->parameter()->textParameter()->setTextColor(QColor());
    EXPECT_EQ(source->fetchAtttributeWithScale(0.5).font.pointSizeF(), 9);
    EXPECT_EQ(source->fetchAtttribute().foregroundColor.alpha(), 0);
}

TEST(QVTextSource, Measuring)
{
    EXPECT_EQ(QVTextSource::calculateRowHeight(QString(), {}, {100, 100}), QSizeF(1, 1));
    const auto source = QVTextSource::create();
    const QSizeF space = source->textSize();
    EXPECT_GT(space.height(), 1);
    source->setText("Hello");
    const QSizeF one = source->textSize();
    EXPECT_EQ(one.width(), std::ceil(one.width())); // whole numbers
    EXPECT_EQ(one.height(), std::ceil(one.height()));
    EXPECT_GT(one.width(), space.width());
    const QFontMetricsF metrics(source->fetchAtttribute().drawingFont());
    EXPECT_EQ(one.width(), std::ceil(metrics.horizontalAdvance("Hello")) + 1);

    source->setText("Hello\nWorld");
    EXPECT_GT(source->textSize().height(), one.height() * 1.5);
    source->setText("Hello");
    EXPECT_GT(source->textSizeWithScale(2).width(), one.width() * 1.8);
    // A narrow bound breaks the line by character.
    EXPECT_GT(source->textSize(QSizeF(metrics.horizontalAdvance("Hel") + 1, 1000)).height(),
              one.height() * 1.5);
    source->parameter()->textParameter()->setKern(10);
    EXPECT_GE(source->textSize().width(), one.width() + 40);
    EXPECT_EQ(source->attributedStringForTime(3).string, "Hello");
}

TEST(QVTextSource, EntryAndCopies)
{
    const auto source = QVTextSource::create();
    source->setText("Title");
    source->setAnimationTextType(7);
    const QVariantMap info = source->sourceInfo();
    EXPECT_EQ(info.value("type").toInt(), 4);
    EXPECT_EQ(info.value("text").toString(), "Title");
    const auto read = std::dynamic_pointer_cast<QVTextSource>(QVSource::sourceWithInfo(info, QString()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), "Title");
    EXPECT_EQ(read->animationTextType(), 7);
    const auto copy = std::dynamic_pointer_cast<QVTextSource>(read->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), "Title");
    EXPECT_EQ(copy->animationTextType(), 7);
    source->setText(QString());
    EXPECT_FALSE(source->sourceInfo().contains("text"));
    source->setBaseFrame({10, 20, 300, 100});
    EXPECT_EQ(source->renderRectForTime(1), QRectF(10, 20, 300, 100));
}

TEST(QVTrackItem, StoredForm)
{
    const QVTrackItem read(QVariantMap{{"trackIndex", 3}});
    EXPECT_EQ(read.trackIndex(), 3);
    EXPECT_EQ(read.trackType(), 0);
    EXPECT_TRUE(read.isVisible()); // a damaged file never hides a row
    EXPECT_FALSE(read.isLock());
    EXPECT_FALSE(read.isMute());
    const QVTrackItem hidden(QVariantMap{{"isVisible", false}});
    EXPECT_FALSE(hidden.isVisible());

    QVTrackItem track;
    track.setTrackType(2);
    track.setIsLock(true);
    track.setIsHighlight(true);
    track.setIsSelected(true);
    const QVariantMap info =
        platform::PropertyList::fromData(platform::PropertyList::toData(track.trackItemInfo())).toMap();
    EXPECT_EQ(info.size(), 6);
    const QVTrackItem back(info);
    EXPECT_EQ(back.trackType(), 2);
    EXPECT_TRUE(back.isLock());
    EXPECT_TRUE(back.isHighlight());
    EXPECT_FALSE(back.isSelected());
}

TEST(QVTrackItem, GathersSourcesByStartTime)
{
    const auto project = QVProject::create();
    project->addTrack();
    project->addTrack();
    const auto late = clipOnTrack(2, 5.0);
    const auto early = clipOnTrack(2, 1.0);
    const auto middle = clipOnTrack(2, 3.0);
    EXPECT_TRUE(project->appendSource(late));
    EXPECT_TRUE(project->appendSource(early));
    EXPECT_TRUE(project->appendSource(middle));
    EXPECT_TRUE(project->appendSource(clipOnTrack(1, 0.0)));
    auto track = std::make_shared<QVTrackItem>();
    track->setTrackIndex(2);
    track->setProject(project);
    EXPECT_EQ(track->sources(), QVTrackItem::SourceList({early, middle, late}));
    EXPECT_EQ(early->container()->index(), 0);
    EXPECT_EQ(middle->container()->index(), 1);
    EXPECT_EQ(late->container()->index(), 2);

    // A copy shares the very list.
    const auto copy = track->copy();
    const auto extra = clipOnTrack(2, 9.0);
    copy->sources() << extra;
    EXPECT_TRUE(track->sources().contains(extra));
    EXPECT_EQ(copy->project(), project);

    // The list is a cache until gathered again.
    extra->setTrackIndex(0);
    EXPECT_TRUE(project->appendSource(extra));
    track->resetSources();
    EXPECT_EQ(track->sources().size(), 3);
}
