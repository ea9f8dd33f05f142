#pragma once

#include "context/ESContext.h"
#include "inkpane/QVDrawView.h"
#include "support/TempHome.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

// Drawing views for tests, and their pixels as premultiplied RGBA bytes read
// with y downwards.
namespace qvdrawviewtest {

// Whether this display gives an OpenGL 3.2 core context with buffers.
inline bool hasOpenGL()
{
    static const bool available = [] {
        inkpane::ESContext context;
        return context.createBufferWithSize(QSizeF(4, 4));
    }();
    return available;
}

using ViewPtr = std::unique_ptr<inkpane::QVDrawView>;

inline ViewPtr makeView(int width, int height, QWidget* parent = nullptr)
{
    return ViewPtr(inkpane::QVDrawView::create(QRect(0, 0, width, height), parent));
}

using Rgba = std::array<int, 4>;

inline Rgba rgbaAt(const QImage& image, int x, int y)
{
    const QImage bytes = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* pixel = bytes.constScanLine(y) + 4 * x;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The largest difference of any channel between `expected` and any pixel
// of the picture (256 for a null picture).
inline int largestDifference(const QImage& image, Rgba expected)
{
    if (image.isNull())
        return 256;
    const QImage bytes = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int largest = 0;
    for (int y = 0; y < bytes.height(); ++y) {
        const uchar* row = bytes.constScanLine(y);
        for (int x = 0; x < bytes.width(); ++x)
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(row[4 * x + c] - expected[c]));
    }
    return largest;
}

// Tests that need a drawing view skip where OpenGL 3.2 core is missing. The
// views' undo snapshots go to the temporary home's caches.
class ViewTest : public ::testing::Test
{
protected:
    vdtest::TempHome home;

    void SetUp() override
    {
        if (!hasOpenGL())
            GTEST_SKIP() << "no OpenGL 3.2 core context";
    }
};

} // namespace qvdrawviewtest
