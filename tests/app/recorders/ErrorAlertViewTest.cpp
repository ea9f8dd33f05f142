#include "app/recorders/ErrorAlertView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace app {

namespace {

TEST(ErrorAlertViewRules, TheBoxKeepsItsSizeWithinTheOverlayAndIsCentred)
{
    const QSizeF box(400, 200);
    struct Case
    {
        QSizeF bounds;
        QRectF frame;
    };
    const Case cases[] = {
        {{800, 600}, {200, 200, 400, 200}}, {{300, 600}, {0, 200, 300, 200}},
        {{800, 150}, {200, 0, 400, 150}},   {{300, 150}, {0, 0, 300, 150}},
        {{400, 200}, {0, 0, 400, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorAlertView::boxFrameFor(c.bounds, box), c.frame)
            << c.bounds.width() << "x" << c.bounds.height();
}

// A recorder window's content that counts the presses reaching it.
class ErrorAlertTestHost : public vdtest::HostWindow
{
public:
    using vdtest::HostWindow::HostWindow;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The content, with a control that the overlay covers.
class ErrorAlertViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setLayer(&host, Layer{QColor(Qt::white), 0, 0, {}});
        QObject::connect(underneath, &QPushButton::clicked, [this] { ++underneathClicks; });
        ASSERT_TRUE(vdtest::showPassive(&host));
    }

    // An overlay over the host, as a recorder shows it after a failure.
    QPointer<ErrorAlertView> showOverlay(const QUrl& file, QList<qint64>* codes)
    {
        QPointer<ErrorAlertView> overlay = ErrorAlertView::view();
        overlay->setHander([codes](qint64 code) { codes->append(code); });
        overlay->setFileURL(file);
        overlay->setAlertTitle(QStringLiteral("The recording stopped unexpectedly."));
        overlay->showInView(&host);
        return overlay;
    }

    ErrorAlertTestHost host{{400, 200}, {640, 420}};
    QPushButton* underneath = host.addButton(QStringLiteral("Record"), {20, 20, 100, 30});
    int underneathClicks = 0;
};

TEST_F(ErrorAlertViewTest, TheSecondButtonFollowsTheFileAndEachButtonReportsItsCode)
{
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept.mp4"));
    vdtest::writeFile(kept, QByteArray("partial movie"));
    const QString deleted = folder.filePath(QStringLiteral("deleted.mp4"));
    vdtest::writeFile(deleted, QByteArray("partial movie"));
    ASSERT_TRUE(QFile::remove(deleted));

    struct Case
    {
        const char* name;
        QUrl file;
        QPushButton* (ErrorAlertView::*button)() const;
        QString secondTitle;
        qint64 code;
    };
    const Case cases[] = {
        {"kept file, Save", QUrl::fromLocalFile(kept), &ErrorAlertView::saveBtn, QStringLiteral("Save"), 1},
        {"deleted file, Done", QUrl::fromLocalFile(deleted), &ErrorAlertView::saveBtn, QStringLiteral("Done"),
         2},
        {"no file, Done", QUrl(), &ErrorAlertView::saveBtn, QStringLiteral("Done"), 2},
        {"kept file, Re-record", QUrl::fromLocalFile(kept), &ErrorAlertView::retryBtn, QStringLiteral("Save"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> codes;
        QPointer<ErrorAlertView> overlay = showOverlay(c.file, &codes);
        EXPECT_EQ(overlay->saveBtn()->text(), c.secondTitle);
        EXPECT_EQ(overlay->retryBtn()->text(), QStringLiteral("Re-record"));
        EXPECT_EQ(overlay->alertTitleLbl()->text(), QStringLiteral("The recording stopped unexpectedly."));
        vdtest::click((overlay.data()->*c.button)());
        EXPECT_EQ(codes, QList<qint64>{c.code});
        EXPECT_TRUE(vdtest::waitDeleted(overlay)) << "it removes itself";
    }
}

TEST_F(ErrorAlertViewTest, ItCoversTheHostSwallowsClicksAndStaysCentred)
{
    QList<qint64> codes;
    QPointer<ErrorAlertView> overlay = showOverlay(QUrl(), &codes);
    EXPECT_EQ(overlay->parentWidget(), &host);
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->contentCV()->geometry().center(), host.rect().center());

    // On the dimmed part, over the host's control and over its bare content,
    // and on the box.
    vdtest::click(underneath);
    vdtest::click(&host, QPoint(300, 20));
    vdtest::click(overlay->contentCV(), QPoint(8, 8));
    EXPECT_EQ(underneathClicks, 0);
    EXPECT_EQ(host.presses, 0);
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_TRUE(overlay->isVisible());

    // The host grows, then shrinks below the box's size.
    host.resize(900, 600);
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->contentCV()->geometry().center(), host.rect().center());
    EXPECT_EQ(overlay->contentCV()->size(), overlay->initSize().toSize());
    host.resize(300, 150);
    EXPECT_EQ(overlay->contentCV()->geometry(), QRect(0, 0, 300, 150));

    overlay->hidden();
    EXPECT_TRUE(vdtest::waitDeleted(overlay));
    vdtest::click(underneath);
    EXPECT_EQ(underneathClicks, 1) << "the host's control is reachable again";
}

TEST_F(ErrorAlertViewTest, ItsLook)
{
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept.mp4"));
    vdtest::writeFile(kept, QByteArray("partial movie"));
    QList<qint64> codes;
    QPointer<ErrorAlertView> overlay = showOverlay(QUrl::fromLocalFile(kept), &codes);
    const QImage image = host.grab().toImage();
    // #333333 at 87 % over the white content.
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(6, host.height() - 6), QColor(78, 78, 78), 4));
    const QRect box = overlay->contentCV()->geometry();
    EXPECT_TRUE(
        vdtest::closeColour(image.pixelColor(box.left() + 12, box.top() + 12), HexColors::hex("#36353D"), 3));
    const auto inHost = [&](QWidget* button) {
        return button->mapTo(&host, QPoint(button->width() / 2, 4));
    };
    EXPECT_TRUE(
        vdtest::closeColour(image.pixelColor(inHost(overlay->retryBtn())), HexColors::hex("#737373"), 3));
    EXPECT_TRUE(
        vdtest::closeColour(image.pixelColor(inHost(overlay->saveBtn())), HexColors::hex("#FF4F4F"), 3));
    overlay->hidden();
    EXPECT_TRUE(vdtest::waitDeleted(overlay));
}

} // namespace

} // namespace app
