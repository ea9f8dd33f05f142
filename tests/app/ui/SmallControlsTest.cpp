#include "app/ui/BlackSepLine.h"
#include "app/ui/CustomTextField.h"
#include "app/ui/CustomWindow.h"
#include "app/ui/NormalBtn.h"
#include "app/ui/OccupancyView.h"
#include "app/ui/ResizeView.h"
#include "app/ui/TimeMarker.h"
#include "app/ui/VerticalTextFieldCell.h"
#include "app/ui/WhiteSepLine.h"

#include "UiTestSupport.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(SmallControls, SeparatorLinesAndOccupancyOutline)
{
    QWidget panel;
    panel.resize(300, 100);
    auto* white = new WhiteSepLine(&panel);
    white->setGeometry(10, 10, 200, 1);
    auto* black = new BlackSepLine(&panel);
    black->setGeometry(10, 20, 3, 40);
    // A resize grip draws nothing of its own over the window.
    setLayer(&panel, Layer{QColor(Qt::red), 0, 0, {}});
    auto* grip = new ResizeView(&panel);
    grip->setGeometry(250, 60, 40, 40);
    ASSERT_TRUE(vdtest::showPassive(&panel));
    EXPECT_TRUE(vdtest::sameColor(panel.grab().toImage().pixelColor(grip->geometry().center()), Qt::red));
    EXPECT_EQ(layerOf(white).cornerRadius, 1);
    QColor expected(Qt::white);
    expected.setAlphaF(0.87f);
    EXPECT_EQ(layerOf(white).background, expected);
    EXPECT_EQ(layerOf(black).cornerRadius, 3);
    EXPECT_EQ(layerOf(black).background->rgb(), QColor(Qt::black).rgb());

    const auto occupancy = OccupancyView::view();
    EXPECT_EQ(occupancy->geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(layerOf(occupancy.get()), (Layer{QColor(Qt::transparent), 4, 2, HexColors::hex("#FFFFA9")}));
    occupancy->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(occupancy.get()));
    const QImage image = occupancy->grab().toImage();
    EXPECT_TRUE(vdtest::sameColor(image.pixelColor(50, 0), HexColors::hex("#FFFFA9"), 10));
}

TEST(SmallControls, VerticalCentringOffset)
{
    EXPECT_EQ(VerticalTextFieldCell::adjustedFrameToVerticallyCenterText(QRectF(0, 0, 100, 30), 12, -3),
              QRectF(0, 8, 100, 14));
    EXPECT_EQ(VerticalTextFieldCell::adjustedFrameToVerticallyCenterText(QRectF(0, 0, 100, 25), 12, -3),
              QRectF(0, 5, 100, 15)); // floor(12.5 - 9) + 2
}

TEST(SmallControls, NormalButtonShowsTheSelectedColourWhileOn)
{
    NormalBtn button;
    EXPECT_EQ(layerOf(&button).cornerRadius, 4);
    button.setState(NormalBtn::On);
    EXPECT_EQ(layerOf(&button).background, HexColors::accentColor());
    button.setState(NormalBtn::Mixed);
    EXPECT_EQ(layerOf(&button).background, QColor(Qt::transparent));
    button.setState(NormalBtn::On);
    button.setState(NormalBtn::Off);
    EXPECT_EQ(layerOf(&button).background, QColor(Qt::transparent));
}

TEST(SmallControls, TimeMarkerMeasuresFromTheLastMark)
{
    TimeMarker& marker = TimeMarker::shareTimeMarker();
    EXPECT_EQ(&marker, &TimeMarker::shareTimeMarker());
    EXPECT_EQ(marker.timeIntervalSinceLastMark(QStringLiteral("never")), 3.4028234663852886e38);
    QElapsedTimer sinceMark;
    sinceMark.start();
    marker.markWithKey(QStringLiteral("export"));
    const double elapsed = marker.timeIntervalSinceLastMark(QStringLiteral("export"));
    // No more than passed around the two calls (and the clocks' millisecond steps).
    EXPECT_GE(elapsed, 0);
    EXPECT_LE(elapsed, (sinceMark.elapsed() + 2) / 1000.0);
}

TEST(SmallControls, CustomWindowShowsItsTitleInTheBarOnly)
{
    CustomWindow untitled;
    EXPECT_EQ(untitled.titleLbl()->text(), QString());
    EXPECT_EQ(untitled.windowTitle(), QString());
    CustomWindow window;
    window.resize(400, 300);
    window.setTitle(QStringLiteral("Scheduled Recording"));
    EXPECT_EQ(window.titleLbl()->text(), QStringLiteral("Scheduled Recording"));
    EXPECT_EQ(window.windowTitle(), QString());
    ASSERT_TRUE(vdtest::showPassive(&window));
    const QImage image = window.grab().toImage();
    EXPECT_LT(image.pixelColor(5, 5).lightness(), 40);
}

class Recorder : public CustomTextFieldDelegate
{
public:
    void customTextFieldWillBeginEditing(CustomTextField*) override { ++began; }
    int began = 0;
};

TEST(SmallControls, TextFieldEditingShortcutsPasteTextOnly)
{
    QWidget window;
    auto* field = new CustomTextField(&window);
    field->setGeometry(10, 10, 200, 24);
    Recorder recorder;
    field->setDelegate(&recorder);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    vdtest::click(field);
    EXPECT_EQ(recorder.began, 1);
    field->setFocus();
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::white));

    QApplication::clipboard()->setText(QStringLiteral("1920"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    EXPECT_TRUE(field->performKeyEquivalent(&paste));
    EXPECT_EQ(field->text(), QStringLiteral("1920"));
    QKeyEvent shiftPaste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier,
                         QStringLiteral("V"));
    EXPECT_FALSE(field->performKeyEquivalent(&shiftPaste));

    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    EXPECT_FALSE(field->performKeyEquivalent(&paste));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("1920"));
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1920"));
}

} // namespace

} // namespace app
