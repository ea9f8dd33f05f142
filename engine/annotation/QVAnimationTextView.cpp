#include "engine/annotation/QVAnimationTextView.h"

#include "engine/annotation/AnimationEditText.h"
#include "engine/annotation/AnimationText.h"
#include "engine/annotation/TextAnimations.h"
#include "engine/model/AttributedTextLayout.h"
#include "engine/model/FontFaces.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/ui/LayerViewHost.h"

#include <QSignalBlocker>

#include <limits>

namespace engine {

namespace {

// The interface font size fetchTextSize measures in.
constexpr double kFetchTextPointSize = 18;

// The properties of the text look that restyle the item.
const QStringList& animationTextStyleKeys()
{
    static const QStringList keys{QVTextParameter::kTextFontKey,     QVTextParameter::kTextAligmentKey,
                                  QVTextParameter::kTextColorKey,    QVTextParameter::kFieldColorKey,
                                  QVTextParameter::kOutlineColorKey, QVTextParameter::kThicknessKey,
                                  QVTextParameter::kTextOpacityKey,  QVTextParameter::kTextAttributedKey};
    return keys;
}

// Animation types.
enum : std::int32_t {
    TextAnimationNone = 0,
    TextAnimationFlyFromLeft = 1,
    TextAnimationFlyFromRight = 2,
    TextAnimationJumpIn = 3,
    TextAnimationJumpOut = 4,
    TextAnimationSpinIn = 5,
    TextAnimationSpinOut = 6,
    TextAnimationMarqueeRight = 7,
    TextAnimationMarqueeLeft = 8,
};

constexpr double kAnimationTextFallbackFontSize = 16;

// A rectangle twice as tall reaching half its height below it.
QRectF animationTextDoubledDown(const QRectF& rect)
{
    return {rect.x(), rect.y() - rect.height() / 2, rect.width(), 2 * rect.height()};
}

} // namespace

QVAnimationTextView::QVAnimationTextView(const QRectF& frame) : QVBaseAnnotationItemView(frame)
{
    // The base constructors' set-up could not reach this class's additions.
    initData();
    initUI();
}

QVAnimationTextView::~QVAnimationTextView()
{
    removeNotification();
    delete m_animationEditText;
}

void QVAnimationTextView::setup()
{
    QVBaseAnnotationItemView::setup();
    initData();
    initUI();
}

void QVAnimationTextView::initData()
{
    m_queetime = 0;
    m_isEnble = true;
}

void QVAnimationTextView::initUI()
{
    platform::LayerView* content = contentView();
    m_backgroundView = std::make_unique<platform::LayerView>(content->bounds());
    content->addSubview(m_backgroundView.get());
    if (!m_animationText) {
        m_animationText = std::make_unique<AnimationText>(m_backgroundView->bounds());
        m_animationText->setHidden(true);
        content->addSubview(m_animationText.get());
    }
    if (!m_animationEditText) {
        m_animationEditText = new AnimationEditText;
        m_animationEditText->hide();
        connect(m_animationEditText, &QTextEdit::textChanged, this, [this] { textViewDidChangeSelection(); });
        connect(m_animationEditText, &QTextEdit::cursorPositionChanged, this,
                [this] { textViewDidChangeSelection(); });
        connect(m_animationEditText, &AnimationEditText::editingEnded, this, [this] { textDidEndEditing(); });
    }
}

std::shared_ptr<QVTextSource> QVAnimationTextView::textSource() const
{
    return std::dynamic_pointer_cast<QVTextSource>(source());
}

const QVTextParameter* QVAnimationTextView::textLook() const
{
    return m_parameter ? m_parameter->textParameter().get() : nullptr;
}

void QVAnimationTextView::setSource(const SourcePtr& source)
{
    removeNotification();
    refreshSource(source);
    updateEditTextView();
    addNotification();
}

void QVAnimationTextView::refreshSource(const SourcePtr& source)
{
    QVBaseAnnotationItemView::setSource(source);
    setParameter(source ? source->parameter() : nullptr);
    // Takes the source's text.
    reloadData();
    updataText();
}

void QVAnimationTextView::setParameter(const std::shared_ptr<QVSourceParameter>& parameter)
{
    m_parameter = parameter;
    const QVTextParameter* look = textLook();
    contentView()->setBackgroundColor(look ? look->fieldColor() : QColor());
    if (state() != StateAnimationPreview && source())
        source()->setParameter(parameter);
    refreshText();
    updateEditTextView();
}

void QVAnimationTextView::addNotification()
{
    removeNotification();
    if (!source())
        return;
    const std::shared_ptr<QVTextParameter>& look = source()->parameter()->textParameter();
    if (!look)
        return;
    for (const QString& key : animationTextStyleKeys())
        look->qvAddObserver(itemObserver(), key, KeyValueObservable::OptionNew, nullptr);
    m_observedLook = look;
}

void QVAnimationTextView::removeNotification()
{
    const std::shared_ptr<QVTextParameter> look = m_observedLook.lock();
    if (!look)
        return;
    for (const QString& key : animationTextStyleKeys())
        look->qvRemoveObserver(itemObserver().get(), key);
    m_observedLook.reset();
}

void QVAnimationTextView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                                 const QVariantMap& change, void* context)
{
    QVBaseAnnotationItemView::observeValueForKeyPath(keyPath, object, change, context);
    const std::shared_ptr<QVTextParameter> look = m_observedLook.lock();
    if (look && object == look.get() && animationTextStyleKeys().contains(keyPath) && source())
        setParameter(source()->parameter());
}

void QVAnimationTextView::setCurrentTime(double currentTime)
{
    // The marquees remember their phase between calls: the placement lays
    // the text out once, then the time's own layout runs.
    QVBaseAnnotationItemView::setCurrentTime(currentTime);
    updataText();
}

void QVAnimationTextView::setScale(float scale)
{
    QVBaseAnnotationItemView::setScale(scale);
    if (isJumpType()) {
        reloadData();
        updataText();
    }
}

void QVAnimationTextView::setIsSelected(bool isSelected)
{
    QVBaseAnnotationItemView::setIsSelected(isSelected);
    if (isSelected) {
        const QVProjectPtr project = source() ? source()->project() : nullptr;
        setState(project && project->projectEditAnnotationType() != 0 ? StateEditing : StateSelected);
        refreshTransformTextFrame();
    } else {
        setState(StateNotSelected);
        setCurrentTime(currentTime());
        refreshText();
    }
}

void QVAnimationTextView::setState(std::int64_t state)
{
    QVBaseAnnotationItemView::setState(state);
    AnimationEditText* editor = m_animationEditText;
    editor->hide();
    if (state == StateEditing) {
        if (platform::LayerViewHost* shownIn = host()) {
            shownIn->placeWidget(editor, contentView());
            editor->show();
        }
        editor->setIsEdit(true);
        updateEditTextView();
        if (!editor->hasFocus()) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->selectAll();
        }
        m_animationText->setHidden(true);
        m_backgroundView->setHidden(true);
    } else {
        m_animationText->setHidden(false);
        m_backgroundView->setHidden(false);
    }
}

std::int32_t QVAnimationTextView::animationTextType() const
{
    if (state() == StateEditing)
        return TextAnimationNone;
    const std::shared_ptr<QVTextSource> text = textSource();
    return text ? text->animationTextType() : TextAnimationNone;
}

bool QVAnimationTextView::isJumpType() const
{
    const std::int32_t type = animationTextType();
    return type == TextAnimationJumpIn || type == TextAnimationJumpOut;
}

bool QVAnimationTextView::isPreviewState() const
{
    return state() == StateUnscaledPreview || state() == StateAnimationPreview;
}

void QVAnimationTextView::refreshUI()
{
    QVBaseAnnotationItemView::refreshUI();
    const QRectF content = contentView()->bounds();
    m_backgroundView->setFrame(content);
    m_animationText->setFrame(content);
    placeEditor();
    refreshText();
}

void QVAnimationTextView::placeEditor()
{
    platform::LayerViewHost* shownIn = host();
    if (shownIn && m_animationEditText->isVisibleTo(shownIn))
        shownIn->placeWidget(m_animationEditText, contentView());
}

QVTextAttributes QVAnimationTextView::fetchAttribute()
{
    const QVTextParameter* look = textLook();
    const double factor = isPreviewState() ? 1.0 : scale();
    // The text is laid out as the export lays it out, at this view's scale.
    QVTextAttributes attributes;
    if (look) {
        attributes = QVTextSource::attributesWithScale(*look, factor);
    } else {
        attributes.font = systemFont(kAnimationTextFallbackFontSize);
        attributes.foregroundColor = QColor(Qt::transparent);
        attributes.strokeColor = QColor(Qt::transparent);
        attributes.underlineStyle = QStringLiteral("0");
    }
    // Characters of the jump animations line up from the left.
    if (isJumpType())
        attributes.paragraphStyle.alignment = QVTextParameter::Left;
    else if (state() == StateUnscaledPreview)
        attributes.paragraphStyle.alignment = QVTextParameter::Center;
    if (state() == StateUnscaledPreview)
        setAlphaValue(1.0);
    else
        setAlphaValue(look ? look->textOpacity() : 0);
    return attributes;
}

void QVAnimationTextView::refreshText()
{
    if (m_isPlay)
        return;
    const std::shared_ptr<QVTextSource> text = textSource();
    m_textString = text ? text->text() : QString();
    const QVTextParameter* look = textLook();
    setAlphaValue(look ? look->textOpacity() : 0);
    m_animationText->setTextString(m_textString);
    m_animationText->setAttributeDic(fetchAttribute());
    m_animationText->setFrame(contentView()->bounds());
    if (isJumpType()) {
        for (const std::unique_ptr<AnimationText>& glyph : m_glyphViews)
            glyph->setAttributeDic(fetchAttribute());
    }
    updataText();
}

void QVAnimationTextView::updataText()
{
    if (state() == StateEditing)
        return;
    m_animationText->setHidden(false);
    const std::int32_t type = animationTextType();
    switch (type) {
    case TextAnimationNone:
        m_animationText->setFrame(contentView()->bounds());
        break;
    case TextAnimationFlyFromLeft:
    case TextAnimationFlyFromRight:
        runFlyOrTurn(type);
        break;
    case TextAnimationMarqueeRight:
    case TextAnimationMarqueeLeft:
        runMarquee(type);
        break;
    case TextAnimationJumpIn:
    case TextAnimationJumpOut:
        m_animationText->setHidden(true);
        refreshJumpTextFrame();
        runJump(type);
        break;
    case TextAnimationSpinIn:
    case TextAnimationSpinOut:
        refreshTransformTextFrame();
        runFlyOrTurn(type);
        break;
    default:
        break;
    }
}

void QVAnimationTextView::runFlyOrTurn(std::int32_t type)
{
    // The turns act on the glyph view in the animation preview, where the
    // view itself has been made room to turn in.
    const bool onGlyph =
        state() == StateAnimationPreview && (type == TextAnimationSpinIn || type == TextAnimationSpinOut);
    platform::LayerView* target = onGlyph ? static_cast<platform::LayerView*>(m_animationText.get()) : this;
    TextAnimationInput input;
    input.currentTime = currentTime();
    input.duration = source()->duration();
    input.scale = scale();
    input.itemRect =
        onGlyph ? m_animationText->frame() : addBorder(QVVideoGeneral::rect(source()->baseFrame(), scale()));
    input.frame = target->frame();
    input.backgroundRect = fetchAnimationTextBackgroundRect();

    TextAnimationResult result;
    switch (type) {
    case TextAnimationFlyFromLeft:
        result = animationTextTypeRight(input);
        break;
    case TextAnimationFlyFromRight:
        result = animationTextTypeLeft(input);
        break;
    case TextAnimationSpinIn:
        result = animationTextTypeRightTransform(input);
        break;
    default:
        result = animationTextTypeLeftTransform(input);
        break;
    }
    if (result.opacity)
        setAlphaValue(*result.opacity);
    if (result.hidden)
        target->setHidden(*result.hidden);
    if (result.frame)
        target->setFrame(*result.frame);
    if (result.anchorPoint)
        target->setAnchorPoint(*result.anchorPoint);
    if (result.affineTransform)
        target->setAffineTransform(*result.affineTransform);
    if (result.beforeTime)
        m_beforeTime = *result.beforeTime;
    if (result.afterTime)
        m_afterTime = *result.afterTime;
}

void QVAnimationTextView::runMarquee(std::int32_t type)
{
    TextAnimationInput input;
    input.currentTime = currentTime();
    input.duration = source()->duration();
    input.scale = scale();
    input.frame = frame();
    input.backgroundRect = fetchAnimationTextBackgroundRect();
    const TextMarqueeResult result = type == TextAnimationMarqueeRight
                                         ? animationTextTypeLeftMarquee(input, m_queetime)
                                         : animationTextTypeRightMarquee(input, m_queetime);
    if (result.frame)
        setFrame(*result.frame);
    m_queetime = result.queetime;
}

void QVAnimationTextView::runJump(std::int32_t type)
{
    const QVTextAttributes attributes = fetchAttribute();
    const double largest = std::numeric_limits<double>::max();
    const double frameHeight = frame().height();
    TextJumpInput input;
    input.currentTime = currentTime();
    input.duration = source()->duration();
    input.backgroundHeight = m_backgroundView->frame().height();
    input.frameHeight = frameHeight;
    input.borderWidth = borderWidth();
    input.glyphs.resize(std::size_t(m_textString.size()));
    for (const std::unique_ptr<AnimationText>& view : m_glyphViews) {
        const qsizetype i = view->index();
        if (i >= m_textString.size() || input.glyphs[std::size_t(i)])
            continue;
        TextJumpGlyph glyph;
        const QRectF glyphFrame = view->frame();
        glyph.width = glyphFrame.width();
        glyph.height = glyphFrame.height();
        glyph.y = glyphFrame.y();
        if (i > 0) {
            const QSizeF before =
                QVTextSource::calculateRowHeight(m_textString.left(i), attributes, {largest, frameHeight});
            glyph.restX = before.width();
            glyph.restHeight = before.height();
        } else {
            // No text stands before the first character; it keeps its own
            // line's height.
            glyph.restHeight = glyphFrame.height();
        }
        input.glyphs[std::size_t(i)] = glyph;
    }

    const TextJumpResult result =
        type == TextAnimationJumpIn ? animationTypeTypeJumpIn(input) : animationTextTypeJumpOut(input);
    for (const TextGlyphPlacement& placement : result.glyphs) {
        for (const std::unique_ptr<AnimationText>& view : m_glyphViews) {
            if (view->index() != placement.index)
                continue;
            view->setHidden(false);
            view->setAlpha(placement.opacity);
            view->setFrame(placement.frame);
            break;
        }
    }
    if (result.beforeTime)
        m_beforeTime = *result.beforeTime;
}

void QVAnimationTextView::reloadData()
{
    m_glyphViews.clear();
    m_backgroundView.reset();
    m_animationText.reset();
    initUI();
    const std::shared_ptr<QVTextSource> text = textSource();
    m_textString = text ? text->text() : QString();
    if (!isJumpType()) {
        refreshText();
        return;
    }
    const QVTextParameter* look = textLook();
    setAlphaValue(look ? look->textOpacity() : 0);
    const double largest = std::numeric_limits<double>::max();
    const double frameHeight = frame().height();
    for (qsizetype i = 0; i < m_textString.size(); ++i) {
        // A character outside the basic plane is two units; its view holds both.
        const qsizetype units = m_textString.at(i).isHighSurrogate() && i + 1 < m_textString.size() &&
                                        m_textString.at(i + 1).isLowSurrogate()
                                    ? 2
                                    : 1;
        const QString character = m_textString.mid(i, units);
        const QVTextAttributes attributes = fetchAttribute();
        const QSizeF size = QVTextSource::calculateRowHeight(character, attributes, {largest, frameHeight});
        auto glyph = std::make_unique<AnimationText>(QRectF(QPointF(), size));
        glyph->setIndex(i);
        glyph->setTextString(character);
        glyph->setAttributeDic(attributes);
        m_backgroundView->addSubview(glyph.get());
        m_glyphViews.push_back(std::move(glyph));
        i += units - 1;
    }
}

void QVAnimationTextView::refreshJumpTextFrame()
{
    if (isPreviewState())
        m_backgroundView->setFrame(animationTextDoubledDown(bounds()));
}

void QVAnimationTextView::refreshTransformTextFrame()
{
    if (state() == StateAnimationPreview && source()) {
        setFrame(animationTextDoubledDown(QVVideoGeneral::rect(source()->baseFrame(), scale())));
        const QSizeF own = m_animationText->frame().size();
        m_animationText->setFrame(
            QRectF(QPointF(0, (frame().height() - 2 * borderWidth() - own.height()) / 2), own));
    } else if (state() == StateEditing) {
        setCurrentTime(currentTime());
        refreshText();
    }
    placeEditor();
}

QRectF QVAnimationTextView::fetchAnimationTextBackgroundRect() const
{
    if (m_containerRect.width() > 0 && m_containerRect.height() > 0)
        return m_containerRect;
    return superview() ? superview()->bounds() : QRectF();
}

QImage QVAnimationTextView::animationTextViewWithCurrentTime(double currentTime)
{
    setCurrentTime(currentTime);
    return screenshot();
}

QSizeF QVAnimationTextView::fetchTextSize(const QSizeF& size, const QString& text)
{
    QVTextAttributes attributes;
    attributes.font = systemFont(kFetchTextPointSize);
    attributes.paragraphStyle.lineBreakByCharacter = true;
    return AttributedTextLayout({text, attributes}, size.width()).size();
}

QSizeF QVAnimationTextView::textSizeWhenScaledAndWidth(float width)
{
    return QVTextSource::calculateRowHeight(m_animationText->textString(), fetchAttribute(),
                                            QSizeF(width, 99999));
}

void QVAnimationTextView::textViewDidChangeSelection()
{
    const std::shared_ptr<QVTextSource> text = textSource();
    if (state() != StateEditing || !text)
        return;
    const QString typed = m_animationEditText->toPlainText();
    text->setText(typed);
    const double largest = double(std::numeric_limits<float>::max());
    const QSizeF needed = QVTextSource::calculateRowHeight(typed, fetchAttribute(), {largest, largest});
    const double s = scale();
    QRectF base = text->baseFrame();
    base.setWidth(std::max(base.width(), needed.width() / s));
    base.setHeight(std::max(base.height(), needed.height() / s));
    text->setBaseFrame(base);
    setCurrentTime(currentTime());
}

void QVAnimationTextView::textDidEndEditing()
{
    const QString typed = m_animationEditText->toPlainText();
    if (m_animationTextViewTextChange)
        m_animationTextViewTextChange(this, typed);
    if (const std::shared_ptr<QVTextSource> text = textSource())
        text->setText(typed);
}

void QVAnimationTextView::updateEditTextView()
{
    // Filling the editor is not typing.
    const QSignalBlocker quiet(m_animationEditText.data());
    m_animationEditText->setAttributedText({m_textString, fetchAttribute()});
}

void QVAnimationTextView::mouseDown(platform::LayerEvent& event)
{
    if (state() == StateEditing && textSource()) {
        // The editor lies over the content, y downward.
        const QPointF inContent = event.locationInView(contentView());
        const QPointF inEditor(inContent.x(), contentView()->bounds().height() - inContent.y());
        AnimationEditText* editor = m_animationEditText;
        editor->setTextCursor(editor->cursorForPosition(inEditor.toPoint()));
        editor->setFocus(Qt::MouseFocusReason);
        return;
    }
    if (m_isEnble) {
        QVBaseAnnotationItemView::mouseDown(event);
        return;
    }
    if (m_animationTextViewDidSeleted)
        m_animationTextViewDidSeleted(this, event);
}

} // namespace engine
