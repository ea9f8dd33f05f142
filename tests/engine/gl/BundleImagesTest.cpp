#include "platform/foundation/Bundle.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage bundleImage(const QString& name)
{
    return QImage(platform::Bundle::mainBundle().pathForResource(name, QString(),
                                                                 QStringLiteral("DuvivIDISource.bundle")));
}

} // namespace

TEST(BundleImages, BlankVignetteAndMaskHaveTheirShapes)
{
    const QImage blank = bundleImage(QStringLiteral("blank.png"));
    ASSERT_FALSE(blank.isNull());
    for (int y = 0; y < blank.height(); ++y) {
        for (int x = 0; x < blank.width(); ++x)
            ASSERT_EQ(blank.pixelColor(x, y).alpha(), 0) << x << "," << y;
    }

    const QImage vignette = bundleImage(QStringLiteral("shadowMask.png"));
    ASSERT_FALSE(vignette.isNull());
    const int w = vignette.width() - 1;
    const int h = vignette.height() - 1;
    EXPECT_EQ(vignette.pixelColor(w / 2, h / 2).alpha(), 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
        const QColor colour = vignette.pixelColor(corner);
        EXPECT_GT(colour.alpha(), 150) << corner.x() << "," << corner.y();
        EXPECT_LT(colour.value(), 30);
    }
    EXPECT_LT(vignette.pixelColor(w / 2, h / 4).alpha(), vignette.pixelColor(w / 8, h / 8).alpha());

    const QImage mask = bundleImage(QStringLiteral("Masks/08.png"));
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(mask.pixelColor(mask.width() / 2, mask.height() / 2), QColor(Qt::white));
    EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(mask.pixelColor(mask.width() - 1, mask.height() - 1), QColor(Qt::black));
}
