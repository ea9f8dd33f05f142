#pragma once

#include "engine/model/QVSource.h"
#include "engine/model/QVTextAttributes.h"
#include "engine/model/QVTextParameter.h"

#include <QRectF>
#include <QSizeF>

#include <memory>

namespace engine {

// A text overlay (kind 4): its text and the number of its text animation.
// Its look is the text parameter of its parameters; this class turns that
// look into drawing attributes at a scale, measures text with them and
// reports the overlay's frame at a time.
//
// Measuring uses Qt's text layout and needs a QGuiApplication. Main-thread
// model object, not thread-safe.
class QVTextSource : public QVSource
{
public:
    static inline const QString kAnimationTextTypeKey = QStringLiteral("animationTextType");
    static inline const QString kTextKey = QStringLiteral("text");
    static constexpr double kDefaultDuration = 4.0;

    // A new text source, 4 seconds long.
    static std::shared_ptr<QVTextSource> create();

    std::int32_t sourceType() const override { return TextSource; }
    void init() override;
    void initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData) override;
    QVariantMap sourceInfo() const override;

    QVTextAttributes fetchAtttribute() { return fetchAtttributeWithScale(1); }
    // attributesWithScale of the source's look.
    QVTextAttributes fetchAtttributeWithScale(double scale);
    // What a text in `look` is drawn with at `scale`: the look's font at its
    // size times `scale` (the interface font at 18 times `scale` without a
    // sized one), colours (clear when missing), alignment, breaking by
    // character, line spacing and kerning (both times `scale`, so that the
    // text is the same picture at every scale), outline and underline.
    // Every view of a text, and its export, draws with these.
    static QVTextAttributes attributesWithScale(const QVTextParameter& look, double scale);
    // The size the text takes inside `size` with those attributes, each side
    // rounded up and increased by 1; (1, 1) for no text.
    static QSizeF calculateRowHeight(const QString& text, const QVTextAttributes& attributes,
                                     const QSizeF& size);
    // The size of the text (a single space when there is none) at `scale`.
    QSizeF textSize(const QSizeF& size, double scale);
    QSizeF textSize(const QSizeF& size) { return textSize(size, 1); }
    QSizeF textSizeWithScale(double scale);
    QSizeF textSize() { return textSizeWithScale(1); }
    QVAttributedText attributedStringForTime(double time);
    // The overlay's rectangle at `time` before rotation, without the anchor
    // offset.
    QRectF renderRectForTime(double time);

    std::int32_t animationTextType() const { return m_animationTextType; }
    void setAnimationTextType(std::int32_t type) { m_animationTextType = type; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;

private:
    std::int32_t m_animationTextType = 0;
    QString m_text;
};

using QVTextSourcePtr = std::shared_ptr<QVTextSource>;

} // namespace engine
