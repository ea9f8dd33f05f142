#include "app/recorders/AutoModePoints.h"

#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Localized.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace app {

const char* const AutoModePoints::kProductSiteAddress = "https://www.vidlark.com/";
const char* const AutoModePoints::kHelpPageAddress = "https://www.vidlark.com/en/vidlarkscreen/help";

namespace {

constexpr qreal kAutoModeMarkDrop = 2;
constexpr qreal kAutoModeLabelRise = 3;
constexpr qreal kAutoModePointGap = 16;

QFont autoModeEmphasisFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14);
}

// From where to where along the label's one line the phrase is drawn: the
// label lays its text out as a text document without margins, so the same
// document tells where each character lies.
std::optional<std::pair<qreal, qreal>> autoModePhraseSpan(const QLabel* label, const QString& phrase)
{
    if (phrase.isEmpty())
        return std::nullopt;
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    if (const std::optional<AttributedString> styled = attributedStringValue(label))
        document.setHtml(styled->toHtml());
    else
        document.setPlainText(label->text());
    const QTextCursor found = document.find(phrase, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return std::nullopt;
    const QTextBlock block = found.block();
    // Asking where the block lies lays the document out.
    const qreal blockX = document.documentLayout()->blockBoundingRect(block).x();
    const int start = found.selectionStart() - block.position();
    const int end = found.selectionEnd() - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(start);
    return std::pair(blockX + line.cursorToX(start), blockX + line.cursorToX(end));
}

} // namespace

AutoModePoints::Stack AutoModePoints::stackFor(qreal height, const std::vector<PointInput>& points)
{
    Stack stack;
    for (const PointInput& point : points) {
        const QRectF mark(point.mark.x(), height - point.mark.height() - stack.height - kAutoModeMarkDrop,
                          point.mark.width(), point.mark.height());
        const qreal labelTop = height - stack.height + kAutoModeLabelRise;
        const QRectF label(point.label.x(), labelTop - point.fittedLabelHeight, point.label.width(),
                           point.fittedLabelHeight);
        stack.points.push_back({mark, label});
        if (!point.labelHidden)
            stack.height +=
                std::round(float(std::max(point.fittedLabelHeight, point.mark.height()) + kAutoModePointGap));
    }
    return stack;
}

void AutoModePoints::setUpLooks(const Points& points, QPushButton* faqButton)
{
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    for (const Point& point : points) {
        point.mark->setPixmap(UiImages::pixmap(QStringLiteral("auto_mode_point_mark"), point.mark->size(),
                                               point.mark->devicePixelRatio()));
        point.label->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
        setTextColor(point.label, text);
        point.label->setWordWrap(true);
        point.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The button over the link opens the page; the text itself is not a control.
        point.label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    setLayer(faqButton, Layer{});
    faqButton->setCursor(Qt::PointingHandCursor);
}

void AutoModePoints::setCommonTexts(const Points& points)
{
    setPlainStringValue(
        points[1].label,
        platform::localized("To ensure a normal recording, please launch Vidlark Dedudo at first, and then "
                            "restart other softwares (Zoom/CCtalk/Skype, etc.)."));
    setAttributedStringValue(
        points[2].label,
        emphasized(points[2].label, "You can go Preferences -> Recording Settings to swtich to General Mode.",
                   "Preferences -> Recording Settings"));
    AttributedString faq =
        attributeStringWithString(points[3].label, platform::localized("Please go FAQ to learn more."));
    faq.exchangeStringLink(platform::localized("go FAQ"), QUrl(platform::localized(kProductSiteAddress)));
    setAttributedStringValue(points[3].label, faq);
}

AttributedString AutoModePoints::emphasized(const QLabel* label, const char* sentence, const char* words)
{
    AttributedString text = attributeStringWithString(label, platform::localized(sentence));
    text.exchangeString(platform::localized(words), autoModeEmphasisFont());
    return text;
}

float AutoModePoints::layOut(QWidget* container, const Points& points, QPushButton* faqButton)
{
    std::vector<PointInput> inputs;
    for (const Point& point : points) {
        const QRectF label = viewFrame(point.label);
        const qreal fitted =
            aspectFitSizeInSize(point.label, QSizeF(label.width(), kUnboundedLength)).height();
        inputs.push_back({viewFrame(point.mark), label, fitted, point.label->isHidden()});
    }
    const Stack stack = stackFor(container->height(), inputs);
    for (size_t i = 0; i < points.size(); ++i) {
        setViewFrame(points[i].mark, stack.points[i].mark);
        setViewFrame(points[i].label, stack.points[i].label);
    }
    coverPhrase(faqButton, points[3].label, platform::localized("go FAQ"));
    return stack.height;
}

bool AutoModePoints::coverPhrase(QPushButton* button, const QLabel* label, const QString& phrase)
{
    const auto span = autoModePhraseSpan(label, phrase);
    if (!span)
        return false;
    // Whole pixels at both ends, so that neither edge drifts by rounding the width.
    const QRectF frame = viewFrame(label);
    const qreal left = std::round(frame.x() + span->first);
    const qreal right = std::round(frame.x() + span->second);
    setViewFrame(button, QRectF(left, frame.y(), right - left, frame.height()));
    return true;
}

void AutoModePoints::openHelpPage()
{
    QDesktopServices::openUrl(QUrl(platform::localized(kHelpPageAddress)));
}

} // namespace app
