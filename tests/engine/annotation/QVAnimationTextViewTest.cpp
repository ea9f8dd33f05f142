#include "AnnotationItemFixture.h"
#include "engine/annotation/AnimationEditText.h"
#include "engine/annotation/AnimationText.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/annotation/QVSourceItemViewConfig.h"
#include "engine/model/FontFaces.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerViewHost.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace engine;

namespace {

// A 200 x 50 text at (100, 100) in DejaVu Sans 20, with a band of 4 (width 3
// + line 1); the shared configuration is put back afterwards.
class AnimationTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLook = annotationtest::useItemTestBand();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
        source->setBaseFrame(QRectF(100, 100, 200, 50));
        source->setScalePoint(QPointF(1, 1));
        source->setText(QStringLiteral("Hello"));
        look().setTextFont(fontWithFamily(QStringLiteral("DejaVu Sans"), 20));
        look().setTextOpacity(0.6);
    }
    void TearDown() override
    {
        QVSourceItemViewConfig::defaultConfig() = m_savedLook;
    }

    QVTextParameter& look() { return *source->parameter()->textParameter(); }

    const std::shared_ptr<QVTextSource> source = QVTextSource::create();

private:
    QVSourceItemViewConfig m_savedLook;
};

} // namespace

TEST_F(AnimationTextViewTest, AttributesFollowStateScaleAndAnimationType)
{
    look().setTextAligment(QVTextParameter::Right);
    look().setThickness(5);
    look().setTextColor(Qt::red);
    look().setOutlineColor(Qt::blue);
    look().setTextAttributed(QVTextParameter::kUnderline);
    const struct
    {
        std::int64_t state;
        std::int32_t type;
        double pointSize;
        std::int64_t alignment;
        double opacity;
    } cases[] = {
        {QVBaseItemView::StateSelected, 0, 10, QVTextParameter::Right, 0.6},
        {QVAnimationTextView::StateUnscaledPreview, 0, 20, QVTextParameter::Center, 1.0},
        {QVBaseItemView::StateAnimationPreview, 0, 20, QVTextParameter::Right, 0.6},
        {QVAnimationTextView::StateUnscaledPreview, 3, 20, QVTextParameter::Left, 1.0},
        {QVBaseItemView::StateNotSelected, 4, 10, QVTextParameter::Left, 0.6},
        // Editing shows the plain text, so a jump text keeps its alignment.
        {QVBaseItemView::StateEditing, 3, 10, QVTextParameter::Right, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " type " << c.type);
        source->setAnimationTextType(c.type);
        QVAnimationTextView view;
        view.setSource(source);
        view.setScale(0.5f);
        view.setState(c.state);
        const QVTextAttributes attributes = view.fetchAttribute();
        EXPECT_DOUBLE_EQ(attributes.font.pointSizeF(), c.pointSize);
        EXPECT_EQ(attributes.font.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(attributes.paragraphStyle.alignment, c.alignment);
        EXPECT_DOUBLE_EQ(view.alphaValue(), c.opacity);
        EXPECT_DOUBLE_EQ(attributes.strokeWidth, -1.5);
        EXPECT_EQ(attributes.foregroundColor, QColor(Qt::red));
        EXPECT_EQ(attributes.strokeColor, QColor(Qt::blue));
        EXPECT_EQ(attributes.underlineStyle, QStringLiteral("1"));
        EXPECT_EQ(attributes.kern, 0);
        EXPECT_EQ(attributes.paragraphStyle.lineSpacing, 0);
    }

    look().setTextAttributed(1);
    look().setTextFont(std::nullopt);
    look().setTextColor(QColor());
    look().setOutlineColor(QColor());
    QVAnimationTextView view;
    view.setSource(source);
    const QVTextAttributes fallback = view.fetchAttribute();
    EXPECT_EQ(fallback.underlineStyle, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(fallback.font.pointSizeF(), 16);
    EXPECT_EQ(fallback.foregroundColor.alpha(), 0);
    EXPECT_EQ(fallback.strokeColor.alpha(), 0);
}

TEST_F(AnimationTextViewTest, SetUpWithoutSourceLaysOutNothingAndBindsLater)
{
    QVAnimationTextView view(QRectF(0, 0, 120, 40));
    view.setScale(2);
    view.setCurrentTime(1);
    for (std::int64_t state : {0, 1, 2, 3, 4, 5})
        view.setState(state);
    view.setState(QVBaseItemView::StateNotSelected);
    view.refreshUI();
    EXPECT_EQ(view.textString(), QString());
    EXPECT_EQ(view.alphaValue(), 0);
    EXPECT_DOUBLE_EQ(view.fetchAttribute().font.pointSizeF(), 16);
    EXPECT_EQ(view.textSizeWhenScaledAndWidth(100), QSizeF(1, 1));
    EXPECT_TRUE(view.glyphViews().empty());

    view.setSource(source);
    EXPECT_EQ(view.textString(), QStringLiteral("Hello"));
    EXPECT_EQ(view.animationText()->textString(), QStringLiteral("Hello"));
    EXPECT_DOUBLE_EQ(view.alphaValue(), 0.6);
    EXPECT_GT(view.textSizeWhenScaledAndWidth(1000).width(), 30);
}

TEST_F(AnimationTextViewTest, EditingGrowsTheBaseFrameAndNeverShrinksIt)
{
    QVAnimationTextView view;
    view.setSource(source);
    view.setScale(0.5f);
    view.setState(QVBaseItemView::StateEditing);
    AnimationEditText* editor = view.animationEditText();
    EXPECT_TRUE(editor->isEdit());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hello"));

    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    const QString added = QStringLiteral(", a line much wider than the item");
    cursor.insertText(added);
    const QString typed = QStringLiteral("Hello") + added;
    EXPECT_EQ(source->text(), typed);
    // In project pixels: about the text's size at the unscaled font (a small
    // font's hinting makes it a little narrower).
    const QSizeF needed = QVTextSource::calculateRowHeight(typed, source->fetchAtttributeWithScale(1),
                                                           {1e9, 1e9});
    const QRectF grown = source->baseFrame();
    EXPECT_EQ(grown.topLeft(), QPointF(100, 100));
    EXPECT_NEAR(grown.width(), needed.width(), 0.05 * needed.width());
    EXPECT_GT(grown.width(), 200);
    EXPECT_EQ(grown.height(), 50);
    // The view follows the grown frame at once: 0.5 x width plus the band.
    EXPECT_NEAR(view.frame().width(), grown.width() / 2 + 8, 1e-6);

    for (int i = 0; i < 20; ++i)
        cursor.deletePreviousChar();
    EXPECT_EQ(source->text(), typed.left(typed.size() - 20));
    EXPECT_EQ(source->baseFrame(), grown);

    QString ended;
    view.setAnimationTextViewTextChange([&](QVAnimationTextView* sender, const QString& text) {
        EXPECT_EQ(sender, &view);
        ended = text;
    });
    editor->setPlainText(QStringLiteral("Bye"));
    emit editor->editingEnded();
    EXPECT_EQ(ended, QStringLiteral("Bye"));
    EXPECT_EQ(source->text(), QStringLiteral("Bye"));
}

TEST_F(AnimationTextViewTest, EachObservedStyleKeyRestylesTextEditorAndGlyphs)
{
    source->setAnimationTextType(3);
    QVAnimationTextView view;
    view.setSource(source);
    ASSERT_EQ(view.glyphViews().size(), 5u);
    // A jump text's whole-text view gets its attributes at the first restyle.
    const auto drawn = [&view] { return view.animationText()->attributeDic().value_or(QVTextAttributes()); };
    const auto glyph = [&view] { return view.glyphViews().front()->attributeDic().value_or(QVTextAttributes()); };
    const struct
    {
        const char* key;
        std::function<void()> change;
        std::function<bool()> restyled;
    } cases[] = {
        {"textFont", [&] { look().setTextFont(fontWithFamily(QStringLiteral("DejaVu Serif"), 30)); },
         [&] {
             return drawn().font.pointSizeF() == 30 && glyph().font.pointSizeF() == 30 &&
                    view.animationEditText()->currentCharFormat().font().pointSizeF() == 30;
         }},
        {"textColor", [&] { look().setTextColor(Qt::green); },
         [&] { return drawn().foregroundColor == QColor(Qt::green) && glyph().foregroundColor == QColor(Qt::green); }},
        {"outlineColor", [&] { look().setOutlineColor(Qt::yellow); },
         [&] { return drawn().strokeColor == QColor(Qt::yellow); }},
        {"thickness", [&] { look().setThickness(10); }, [&] { return drawn().strokeWidth == -3; }},
        {"textAttributed", [&] { look().setTextAttributed(2); },
         [&] { return glyph().underlineStyle == QStringLiteral("1"); }},
        {"textOpacity", [&] { look().setTextOpacity(0.25); }, [&] { return view.alphaValue() == 0.25; }},
        {"fieldColor", [&] { look().setFieldColor(Qt::magenta); },
         [&] { return view.contentView()->backgroundColor() == QColor(Qt::magenta); }},
        {"textAligment",
         [&] {
             source->setAnimationTextType(0);
             look().setTextAligment(QVTextParameter::Center);
         },
         [&] { return drawn().paragraphStyle.alignment == QVTextParameter::Center; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(c.restyled());
        c.change();
        EXPECT_TRUE(c.restyled());
    }
}

TEST_F(AnimationTextViewTest, ANewSourceEndsTheOldSourcesObservations)
{
    const std::shared_ptr<QVTextSource> other = QVTextSource::create();
    other->parameter()->textParameter()->setTextColor(Qt::white);
    {
        QVAnimationTextView view;
        view.setSource(source);
        EXPECT_EQ(look().observerKeys().size(), 8);
        view.setSource(other);
        EXPECT_TRUE(look().observerKeys().isEmpty());
        EXPECT_EQ(other->parameter()->textParameter()->observerKeys().size(), 8);

        look().setTextColor(Qt::red);
        look().setTextOpacity(0.1);
        EXPECT_EQ(view.animationText()->attributeDic()->foregroundColor, QColor(Qt::white));
        EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);
    }
    EXPECT_TRUE(other->parameter()->textParameter()->observerKeys().isEmpty());
}

TEST_F(AnimationTextViewTest, JumpTextsHoldOneGlyphViewPerCharacter)
{
    source->setAnimationTextType(4);
    source->setText(QString());
    QVAnimationTextView view;
    view.setSource(source);
    view.setCurrentTime(1);
    EXPECT_TRUE(view.glyphViews().empty());
    EXPECT_TRUE(view.animationText()->isHidden());

    // A character outside the basic plane is two units and one view.
    source->setText(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"));
    view.reloadData();
    ASSERT_EQ(view.glyphViews().size(), 3u);
    EXPECT_EQ(view.glyphViews()[1]->textString(), QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(view.glyphViews()[1]->index(), 1);
    EXPECT_EQ(view.glyphViews()[2]->index(), 3);
    EXPECT_EQ(view.glyphViews()[2]->textString(), QStringLiteral("b"));

    // Settled mid-way: each character at the width of the text before it.
    source->setDuration(10);
    view.setCurrentTime(5);
    const QVTextAttributes attributes = view.fetchAttribute();
    const double afterA = QVTextSource::calculateRowHeight(QStringLiteral("a"), attributes, {1e9, 1e9}).width();
    EXPECT_EQ(view.glyphViews()[0]->frame().x(), 0);
    EXPECT_EQ(view.glyphViews()[1]->frame().x(), afterA);
    EXPECT_GT(view.glyphViews()[2]->frame().x(), afterA);
    for (const auto& glyph : view.glyphViews())
        EXPECT_FALSE(glyph->isHidden());

    const double height = view.glyphViews()[2]->attributeDic()->font.pointSizeF();
    view.setScale(2);
    ASSERT_EQ(view.glyphViews().size(), 3u);
    EXPECT_DOUBLE_EQ(view.glyphViews()[2]->attributeDic()->font.pointSizeF(), 2 * height);
    EXPECT_GT(view.glyphViews()[2]->frame().width(), 1.5 * afterA);
}

TEST_F(AnimationTextViewTest, AnimationTypesMoveTheItemFromTheirStartingEdges)
{
    // The item rectangle at scale 1 with the band: (96, 96, 208, 58).
    const struct
    {
        std::int32_t type;
        double x;
    } cases[] = {
        {0, 96},
        {1, 96 - 304},   // its right edge at the left edge of the picture
        {2, 1000},       // its left edge at the container's right edge
        {7, -208},       // entering from the left
        {8, 1000},       // entering from the right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        source->setAnimationTextType(c.type);
        QVAnimationTextView view;
        view.setContainerRect(QRectF(0, 0, 1000, 500));
        view.setSource(source);
        view.setCurrentTime(0);
        EXPECT_DOUBLE_EQ(view.frame().x(), c.x);
        EXPECT_EQ(view.frame().width(), 208);
    }
}

TEST_F(AnimationTextViewTest, PressesGoToTheEditorTheItemOrTheCallback)
{
    platform::LayerViewHost host;
    host.resize(600, 400);
    host.show();
    QVAnimationTextView view;
    host.rootView()->addSubview(&view);
    view.setSource(source);
    int began = 0;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVBaseAnnotationItemView::kDidBeginChangeKeyFrameNotification, &view,
        [&](const platform::Notification&) { ++began; });
    int handed = 0;
    view.setAnimationTextViewDidSeleted([&](QVAnimationTextView*, const platform::LayerEvent&) { ++handed; });
    // Through the host onto the middle of the text, where the glyph view lies
    // on top and passes the press on.
    const auto press = [&] {
        const QPointF centre = view.convertPoint(view.bounds().center(), nullptr);
        QTest::mouseClick(&host, Qt::LeftButton, {}, host.widgetPoint(centre).toPoint());
    };

    view.setState(QVBaseItemView::StateEditing);
    AnimationEditText* editor = view.animationEditText();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), &host);
    EXPECT_EQ(QRectF(editor->geometry()), host.unturnedRect(view.contentView()).toAlignedRect());
    EXPECT_TRUE(view.animationText()->isHidden());
    EXPECT_TRUE(editor->textCursor().hasSelection());
    press();
    EXPECT_EQ(began, 0);
    EXPECT_FALSE(editor->textCursor().hasSelection());

    view.setState(QVBaseItemView::StateNotSelected);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(view.animationText()->isHidden());
    const QPointF centre = view.convertPoint(view.bounds().center(), nullptr);
    EXPECT_EQ(host.rootView()->hitTest(centre), view.animationText());
    press();
    EXPECT_EQ(began, 1);
    EXPECT_EQ(handed, 0);

    view.setIsEnble(false);
    press();
    EXPECT_EQ(began, 1);
    EXPECT_EQ(handed, 1);
    view.removeFromSuperview();
}

TEST_F(AnimationTextViewTest, SelectingEditsWhenTheProjectEditsAnnotations)
{
    const auto project = QVProject::create();
    source->setProject(project);
    const struct
    {
        std::int64_t editType;
        std::int64_t selectedState;
    } cases[] = {{0, QVBaseItemView::StateSelected}, {3, QVBaseItemView::StateEditing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editType);
        project->setProjectEditAnnotationType(c.editType);
        QVAnimationTextView view;
        view.setSource(source);
        view.setIsSelected(true);
        EXPECT_EQ(view.state(), c.selectedState);
        view.setIsSelected(false);
        EXPECT_EQ(view.state(), QVBaseItemView::StateNotSelected);
        EXPECT_FALSE(view.animationText()->isHidden());
    }
}

TEST_F(AnimationTextViewTest, APictureAtATimeShowsTheTextAsItStandsThen)
{
    // Characters jump in one after another: early on fewer of them stand.
    source->setAnimationTextType(3);
    look().setTextColor(QColor(Qt::red));
    QVAnimationTextView view(source->baseFrame());
    view.setSource(source);
    const auto redPixels = [](const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                count += pixel.alpha() > 0 && pixel.red() > 200 && pixel.green() < 60;
            }
        }
        return count;
    };
    const QImage early = view.animationTextViewWithCurrentTime(0.1);
    EXPECT_DOUBLE_EQ(view.currentTime(), 0.1);
    const QImage settled = view.animationTextViewWithCurrentTime(2);
    EXPECT_DOUBLE_EQ(view.currentTime(), 2);
    EXPECT_EQ(settled.size(),
              QSize(int(std::ceil(view.bounds().width())), int(std::ceil(view.bounds().height()))));
    EXPECT_GT(redPixels(settled), 50);
    EXPECT_LT(redPixels(early), redPixels(settled));
}

TEST_F(AnimationTextViewTest, TextSizesBreakBetweenCharactersInTheInterfaceFont)
{
    const double unbounded = 1e6;
    const QString word = QStringLiteral("mmmmmmmmmmmmmmmm");
    const QSizeF line = QVAnimationTextView::fetchTextSize({unbounded, unbounded}, word);
    EXPECT_NEAR(line.height(), QFontMetricsF(systemFont(18)).lineSpacing(), 1);
    EXPECT_GT(line.width(), QFontMetricsF(systemFont(16)).horizontalAdvance(word));
    // One word with no space still breaks to fit a narrower box.
    const QSizeF broken = QVAnimationTextView::fetchTextSize({line.width() / 2 + 1, 10}, word);
    EXPECT_LE(broken.width(), line.width() / 2 + 1);
    EXPECT_NEAR(broken.height(), 2 * line.height(), 1);
}

TEST_F(AnimationTextViewTest, TheViewNeverCallsTheRefreshHandlerItKeepsForItsCaller)
{
    platform::LayerViewHost host;
    host.resize(600, 400);
    host.show();
    QVAnimationTextView view;
    host.rootView()->addSubview(&view);
    int refreshes = 0;
    view.setRefreshHandler([&] { ++refreshes; });
    view.setSource(source);
    // Every state, a time in the animation, a relayout, a picture, and
    // typing into the text: what the view does on its own calls nobody.
    for (std::int64_t state : {1, 2, 3, 4, 5}) {
        view.setState(state);
        view.setCurrentTime(1);
        view.refreshText();
        EXPECT_FALSE(view.animationTextViewWithCurrentTime(0.5).isNull()) << state;
    }
    view.setState(QVBaseItemView::StateEditing);
    QTextCursor cursor = view.animationEditText()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" there, a longer line"));
    view.setState(QVBaseItemView::StateNotSelected);
    EXPECT_EQ(source->text(), QStringLiteral("Hello there, a longer line"));
    EXPECT_EQ(refreshes, 0);
    view.removeFromSuperview();
}
