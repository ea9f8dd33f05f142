#include "EditorFixture.h"
#include "EditorMovieExport.h"
#include "EditorSourceMakers.h"

#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"

#include "support/Eventually.h"
#include "support/Images.h"
#include "support/MediaFixture.h"
#include "support/QtPrinters.h"

#include <QFont>
#include <QImage>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

using namespace vdtest;
using app::EditWindow;

namespace {

const QSize kMovieSize(1280, 720);
// The movie's one colour, far from the texts' white.
const QColor kGround(0x20, 0x20, 0x20);
// A pixel is ink when one of its channels stands this far from the ground.
constexpr int kInkThreshold = 60;
// How far, in the preview's pixels, the edges of the ink may lie apart:
// the export's picture went through H.264 and a scaling.
constexpr int kInkEdgeTolerance = 3;
// The mean channel difference the two pictures of one text may have over
// their ink: the same lines differ by smoothing and the movie's colour
// coding (8 to 20 here, the most for the smallest letters), a letter on
// another line or cut off makes 30 and more.
constexpr double kInkDifferenceTolerance = 25;

struct TextCase
{
    const char* name;
    const char* text;
    double pointSize;
    // Null for a text's default family, "Helvetica", which this desktop
    // draws in a stand-in.
    const char* family;
    // The box's width in the movie's pixels; the text breaks inside it.
    double width;
};

const TextCase kTexts[] = {
    {"ShortAt20", "Hello", 20, nullptr, 300},
    {"WrapsInsideAWordAt48", "Hello wonderful world", 48, nullptr, 300},
    {"MultiLineSerifAt36", "First line\nSecond", 36, "DejaVu Serif", 400},
    {"WrapsTwiceSerifAt20", "A longer sentence that breaks over lines", 20, "DejaVu Serif", 200},
    {"WrapsSerifAt72", "Broad letters", 72, "DejaVu Serif", 300},
    {"MultiLineAndWrapAt60", "Hi there\nfriendly words", 60, nullptr, 350},
};

bool isInk(QRgb pixel)
{
    return !closeColour(QColor(pixel), kGround, kInkThreshold);
}

// The smallest rectangle that holds every pixel of `picture` that is ink.
QRect inkBounds(const QImage& picture)
{
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < plain.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            if (isInk(row[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The mean difference of the red, green and blue values of two pictures of
// one size over the pixels that are ink in either: a letter one of them
// lacks counts in full, however much ground lies around the text.
double inkDifference(const QImage& a, const QImage& b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int inked = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* row1 = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* row2 = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (!isInk(row1[x]) && !isInk(row2[x]))
                continue;
            ++inked;
            sum += std::abs(qRed(row1[x]) - qRed(row2[x])) + std::abs(qGreen(row1[x]) - qGreen(row2[x])) +
                   std::abs(qBlue(row1[x]) - qBlue(row2[x]));
        }
    }
    return inked ? sum / (3.0 * inked) : 0;
}

// The first picture of a movie as FFmpeg decodes it; null when it cannot.
QImage firstPicture(const QString& movie)
{
    const QString picture = movie + QStringLiteral(".first.png");
    if (!runFfmpeg({"-i", movie, "-frames:v", "1", picture}))
        return {};
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// A real editor on a plain 2 s recording, a text from its start to its end,
// and the editor's own MP4 export of it: the preview at 0 s and the export's
// first picture hold the same text, broken into the same lines at the same
// places, in the canvas and in the text tool's canvas alike.
class EditWindowTextExportTest : public EditorTest, public ::testing::WithParamInterface<TextCase>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        editor = openRecording(media("plain.mp4", {.seconds = 2,
                                                   .width = kMovieSize.width(),
                                                   .height = kMovieSize.height(),
                                                   .frameRate = 30,
                                                   .audioFrequency = 440,
                                                   .videoFilter = QStringLiteral("drawbox=color=0x202020:t=fill")}));
        ASSERT_TRUE(editor);
        waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
        editor->setOperateType(EditWindow::NoTool);
    }

    // The case's text from 0 s, in its family and size, in a box of its
    // width that takes the text's height, as typing leaves a box.
    void addText(const TextCase& c)
    {
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(EditorSourceMakers::text(0, 2, c.text));
        engine::QVTextParameter& look = *text->parameter()->textParameter();
        QFont font = look.textFont().value_or(QFont());
        if (c.family)
            font.setFamily(QString::fromUtf8(c.family));
        font.setPointSizeF(c.pointSize);
        look.setTextFont(font);
        const double height = text->textSize(QSizeF(c.width, double(std::numeric_limits<float>::max())), 1).height();
        // y up: the box's top edge 80 pixels below the picture's.
        text->setBaseFrame(QRectF(120, kMovieSize.height() - 80 - height, c.width, height));
        editor->projectRefreshSource(text, false, false, false);
    }

    // Expects the preview to come to show the text as `exported` holds it.
    void expectPreviewShows(const QImage& exported)
    {
        eventually(
            [&] {
                const QImage preview = previewPicture(*editor).convertToFormat(QImage::Format_RGB32);
                const QImage scaled =
                    exported.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const QRect shown = inkBounds(preview);
                const QRect held = inkBounds(scaled);
                ASSERT_FALSE(shown.isEmpty()) << "the preview shows the text";
                const auto near = [](int a, int b) { return std::abs(a - b) <= kInkEdgeTolerance; };
                EXPECT_TRUE(near(shown.left(), held.left()) && near(shown.top(), held.top()) &&
                            near(shown.right(), held.right()) && near(shown.bottom(), held.bottom()))
                    << "ink in the preview at " << ::testing::PrintToString(QRectF(shown)) << ", in the export at "
                    << ::testing::PrintToString(QRectF(held))
                    << " (preview " << preview.width() << "x" << preview.height() << ")";
                EXPECT_LE(inkDifference(preview, scaled), kInkDifferenceTolerance) << "over the ink";
            },
            10000);
    }

    QPointer<EditWindow> editor;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string textCaseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(EditWindowTextExportTest, ThePreviewShowsTheTextAsTheExportsFirstPictureHoldsIt)
{
    addText(GetParam());
    const QString movie = exportedMp4(*editor, home.filePath("Export"), QStringLiteral("text-vidlark"), *alerts);
    ASSERT_FALSE(movie.isEmpty()) << alerts->titles().join(", ").toStdString();
    const QImage first = firstPicture(movie);
    ASSERT_EQ(first.size(), kMovieSize);
    ASSERT_FALSE(inkBounds(first).isEmpty()) << "the first picture carries the text that starts at 0 s";

    {
        SCOPED_TRACE("the canvas");
        expectPreviewShows(first);
    }
    editor->setOperateType(EditWindow::TextTool);
    {
        SCOPED_TRACE("the text tool's canvas");
        expectPreviewShows(first);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EditWindowTextExportTest, ::testing::ValuesIn(kTexts), textCaseName);
