#pragma once

#include "app/ui/AttributedString.h"

#include <QRectF>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace app {

// The four points that both notices about the automatic audio mode make
// (the help window and the recommendation window): a mark and a text each,
// stacked down from the top of their container, the last one with the words
// "go FAQ" as a link that a bare button covers, which opens the help pages.
// The first point differs between the notices; the other three are the same.
//
// Main thread only; stackFor is a pure rule.
class AutoModePoints
{
public:
    // English addresses, also their translation keys: the program's site
    // (the link of "go FAQ") and its help pages (what the words open).
    static const char* const kProductSiteAddress;
    static const char* const kHelpPageAddress;

    struct Point
    {
        QLabel* mark = nullptr;
        QLabel* label = nullptr;
    };
    using Points = std::array<Point, 4>;
    // The points of a notice's form: its markView01 to markView04 with
    // lbl01 to lbl04.
    template <typename Form> static Points of(const Form& form)
    {
        return {{{form.markView01, form.lbl01},
                 {form.markView02, form.lbl02},
                 {form.markView03, form.lbl03},
                 {form.markView04, form.lbl04}}};
    }

    // The stacking rule, in bottom-left terms inside a container `height`
    // high. A point's mark sits 2 below the running offset and its text 3
    // above it, the text keeping its top edge when it takes its fitted
    // height; each shown text adds the rounded larger of its fitted height
    // and its mark's height, plus 16. A hidden text adds nothing.
    struct PointInput
    {
        QRectF mark;
        QRectF label;
        qreal fittedLabelHeight = 0;
        bool labelHidden = false;
    };
    struct PointFrames
    {
        QRectF mark;
        QRectF label;
    };
    struct Stack
    {
        std::vector<PointFrames> points;
        float height = 0; // the offset after the last point
    };
    static Stack stackFor(qreal height, const std::vector<PointInput>& points);

    // The marks' image, the texts' font, colour and wrapping, and a bare
    // button over the link.
    static void setUpLooks(const Points& points, QPushButton* faqButton);
    // Points 2 to 4: plain, with "Preferences -> Recording Settings" in bold,
    // with "go FAQ" linked to the program's site.
    static void setCommonTexts(const Points& points);
    // A sentence in the label's style with `words` in bold: the looked-up
    // words where the looked-up sentence holds them, else plain.
    static AttributedString emphasized(const QLabel* label, const char* sentence, const char* words);

    // Stacks the points in `container` (stackFor) and puts `faqButton` over
    // "go FAQ" in the last text; returns the points' height. Where a
    // translation lacks the words the button keeps its place.
    static float layOut(QWidget* container, const Points& points, QPushButton* faqButton);
    // Puts `button` exactly over the first `phrase` of the label's text as
    // the label draws it on one line, as high as the label; false, the
    // button left alone, when the text lacks the phrase.
    static bool coverPhrase(QPushButton* button, const QLabel* label, const QString& phrase);

    // Opens the help pages in the browser.
    static void openHelpPage();
};

} // namespace app
