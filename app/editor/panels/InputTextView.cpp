#include "app/editor/panels/InputTextView.h"

#include "app/base/CursorManager.h"
#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/panels/CustomTextView.h"
#include "app/ui/UiImages.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/model/AttributedTextLayout.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>
#include <limits>

namespace app {

namespace {

// Room the placeholder leaves at either side of the text view.
constexpr double kPlaceholderInset = 5.5;
// Height the edit box adds to the placeholder's.
constexpr int kPlaceholderRoom = 16;
// A text view's state while it is not selected.
constexpr std::int64_t kNotSelectedState = 3;

// How many times wider the text's widest line is in `now` than in `before`;
// 1 for a text without width.
double textWidthChange(const QString& text, const engine::QVTextAttributes& before,
                       const engine::QVTextAttributes& now)
{
    const double unbounded = std::numeric_limits<double>::max();
    const double was = engine::AttributedTextLayout({text, before}, unbounded).size().width();
    const double is = engine::AttributedTextLayout({text, now}, unbounded).size().width();
    return was > 0 && is > 0 ? is / was : 1;
}

QCursor namedCursor(const QString& image)
{
    const QPixmap picture = UiImages::pixmap(image);
    return picture.isNull() ? QCursor(Qt::IBeamCursor) : QCursor(picture, 13, 13);
}

} // namespace

InputTextView::InputTextView(QWidget* parent) : platform::LayerViewHost(parent)
{
    setMouseTracking(true);
    m_contendView = std::make_unique<platform::LayerView>(rootView()->bounds());
    m_contendView->setAutoresizingMask(18);
    rootView()->addSubview(m_contendView.get());

    m_placeholderLabel = new QLabel(platform::localized(QStringLiteral("Enter text")), this);
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholderLabel->hide();

    m_textBGView = new QWidget(this);
    m_textBGView->hide();
    m_customTextView = new CustomTextView(m_textBGView);
    const QPointer<InputTextView> self = this;
    m_customTextView->setEditHandle([self](int kind, const QString& text) {
        if (self)
            self->textEdited(kind, text);
    });
}

InputTextView::~InputTextView()
{
    removeAllCursorRect(this);
    // The editor's going is no end of typing to report.
    m_customTextView->setEditHandle({});
    if (m_isEditing)
        SnapwellModel::shareModel().setIsTextEditing(false);
    for (engine::QVAnimationTextView* view : textViews())
        view->removeFromSuperview();
    m_contendView->removeFromSuperview();
}

void InputTextView::setProjectScale(double scale)
{
    if (std::abs(scale - m_projectScale) <= 0.0001)
        return;
    m_projectScale = scale;
    updatePlaceHolder();
    adjustView();
}

QList<engine::QVAnimationTextView*> InputTextView::textViews() const
{
    QList<engine::QVAnimationTextView*> views;
    for (platform::LayerView* view : m_contendView->subviews())
        if (auto* text = qobject_cast<engine::QVAnimationTextView*>(view))
            views << text;
    return views;
}

QList<engine::QVSourcePtr> InputTextView::textViewSources() const
{
    QList<engine::QVSourcePtr> sources;
    for (const engine::QVAnimationTextView* view : textViews())
        sources << view->source();
    return sources;
}

engine::QVTextSourcePtr InputTextView::textSource() const
{
    return std::dynamic_pointer_cast<engine::QVTextSource>(m_source);
}

engine::QVAnimationTextView* InputTextView::isAnitextViewExitWithSource(const engine::QVSourcePtr& source) const
{
    for (engine::QVAnimationTextView* view : textViews())
        if (source && view->source() == source)
            return view;
    return nullptr;
}

bool InputTextView::isAnitextViewSelected() const
{
    const QList<engine::QVAnimationTextView*> views = textViews();
    return std::any_of(views.begin(), views.end(), [](const auto* view) { return view->isSelected(); });
}

engine::QVAnimationTextView* InputTextView::textViewAt(const QPointF& windowPoint) const
{
    const QList<engine::QVAnimationTextView*> views = textViews();
    const QPointF point = m_contendView->convertPointFromView(windowPoint, nullptr);
    // The text added last lies on top.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->frame().contains(point))
            return *it;
    return nullptr;
}

void InputTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    event->accept();
    const QPointF point = windowPoint(event->position());
    if (engine::QVAnimationTextView* view = textViewAt(point)) {
        if (view->source() == m_source && m_customTextView->isFirstResponder())
            return;
        setIsOnlySelectText(true);
        selectSource(view->source());
        return;
    }
    clickOnCanvas(point);
}

void InputTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    event->accept();
    if (engine::QVAnimationTextView* view = textViewAt(windowPoint(event->position()))) {
        selectSource(view->source());
        clickKeyboardWithType(EditKey);
    }
}

void InputTextView::mouseMoveEvent(QMouseEvent* event)
{
    platform::LayerViewHost::mouseMoveEvent(event);
    removeAllCursorRect(this);
    const bool selected = m_aniTextView && m_aniTextView->isSelected();
    if (selected && m_isEditing)
        return;
    const QPointF point = m_contendView->convertPointFromView(windowPoint(event->position()), nullptr);
    const bool overSelected = selected && m_aniTextView->frame().contains(point);
    addCursorRect(this, rect(), namedCursor(overSelected ? QStringLiteral("cur_mouse_move")
                                                        : QStringLiteral("cur_mouse_text")));
}

void InputTextView::leaveEvent(QEvent* event)
{
    platform::LayerViewHost::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
    removeAllCursorRect(this);
}

void InputTextView::resizeEvent(QResizeEvent* event)
{
    platform::LayerViewHost::resizeEvent(event);
    refreshCustomTextViewFrame();
    adjustView();
}

void InputTextView::clickOnCanvas(const QPointF& point)
{
    m_isOnlySelectText = false;
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kProjectStopPlayNoti);
    if (m_customTextView->isFirstResponder() || m_customTextView->isTyping()) {
        m_customTextView->endEdit();
        return;
    }
    if (isAnitextViewSelected()) {
        deSelectAllAniTextViewExceptSource(nullptr);
        m_customTextView->updateWithString(QString());
        return;
    }
    if (!m_delegate)
        return;
    const engine::QVTextSourcePtr created = m_delegate->inputTextViewRequestNewSourceWithPoint(point);
    if (!created)
        return;
    if (m_createHandle)
        m_createHandle(created);
    createNewTextViewWithSource(created);
    selectSource(created);
    QTimer::singleShot(kNewTextEditDelayMs, this, [this] { clickKeyboardWithType(EditKey); });
}

engine::QVAnimationTextView* InputTextView::makeTextView(const engine::QVTextSourcePtr& source)
{
    auto* view = new engine::QVAnimationTextView(source->baseFrame());
    view->setParent(this);
    view->setScale(float(m_projectScale));
    view->setSource(source);
    // The canvas's own selection and editing stay out of the way: presses
    // are the overlay's, typing is the in-canvas editor's.
    view->setIsEnble(false);
    view->setState(kNotSelectedState);
    view->updateFrameWithKeyframe();
    m_contendView->addSubview(view);
    return view;
}

void InputTextView::createNewTextViewWithSource(const engine::QVSourcePtr& source)
{
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
    if (!text || isAnitextViewExitWithSource(source))
        return;
    makeTextView(text);
    updatePlaceHolder();
    adjustView();
}

void InputTextView::selectSource(const engine::QVSourcePtr& source)
{
    if (m_customTextView->isTyping()) {
        m_customTextView->endEdit();
        return;
    }
    deSelectAllAniTextViewExceptSource(source);
    if (!source || source == m_source)
        return;
    if (m_selectHandle)
        m_selectHandle(source);
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
    const auto show = [this, source, text] {
        m_customTextView->updateWithString(text ? text->text() : QString());
        selectAniTextViewWithSource(source);
    };
    if (isAnitextViewExitWithSource(source))
        show();
    else
        createAnitextViewWithSource(source, show);
}

void InputTextView::createAnitextViewWithSource(const engine::QVSourcePtr& source, std::function<void()> done)
{
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
    if (!m_delegate || !text)
        return;
    const QPointer<InputTextView> self = this;
    // The canvas's view is only a sign that the text is shown; the overlay
    // draws its own.
    m_delegate->inputTextViewFetchViewWithSource(source, [self, text, done](platform::LayerView*) {
        if (!self)
            return;
        if (engine::QVAnimationTextView* view = self->isAnitextViewExitWithSource(text)) {
            view->setFrameOrigin(text->baseFrame().topLeft() * self->m_projectScale);
        } else {
            engine::QVAnimationTextView* made = self->makeTextView(text);
            made->setCurrentTime(text->startTime());
        }
        done();
    });
}

void InputTextView::selectAniTextViewWithSource(const engine::QVSourcePtr& source)
{
    for (engine::QVAnimationTextView* view : textViews()) {
        if (view->source() != source)
            continue;
        m_aniTextView = view;
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
        if (m_source != source) {
            m_source = source;
            m_measuredLook = text ? std::optional(text->fetchAtttribute()) : std::nullopt;
            updatePlaceHolder();
        }
        m_placeholderLabel->setVisible(text && text->text().isEmpty());
        placeWidget(m_placeholderLabel, view);
        m_placeholderLabel->setContentsMargins(int(kPlaceholderInset), int(view->borderWidth()),
                                               int(kPlaceholderInset), int(view->borderWidth()));
        if (!view->isSelected())
            view->setIsSelected(true);
        adjustView();
    }
}

void InputTextView::clickKeyboardWithType(int type)
{
    if (!m_source || !isAnitextViewSelected())
        return;
    switch (type) {
    case EditKey:
        openForTyping();
        return;
    case DeleteKey:
        if (m_deleteHandle) {
            deleteCurrent(m_source);
            m_source.reset();
        }
        return;
    case DeselectKey:
        deSelectAllAniTextViewExceptSource(nullptr);
        return;
    default:
        return;
    }
}

void InputTextView::deleteCurrent(const engine::QVSourcePtr& source)
{
    m_deleteHandle(source);
    removeAnitextViewWithSource(source);
    m_textBGView->hide();
    m_placeholderLabel->hide();
}

void InputTextView::openForTyping()
{
    const engine::QVTextSourcePtr text = textSource();
    if (engine::QVAnimationTextView* view = isAnitextViewExitWithSource(m_source))
        m_aniTextView = view;
    if (!text || !m_aniTextView)
        return;
    m_placeholderLabel->setVisible(text->text().isEmpty());
    m_isOnlySelectText = false;
    m_textBGView->show();
    m_textBGView->raise();
    m_aniTextView->setScale(float(m_projectScale));
    m_aniTextView->refreshSource(text);
    m_customTextView->setProjectScale(m_projectScale);
    m_customTextView->setTextSource(text);
    refreshCustomTextViewFrame();
    m_isEditing = true;
    m_customTextView->beginEdit();
    SnapwellModel::shareModel().setIsTextEditing(true);
    // While typing the editor shows the characters, the view only its frame.
    m_aniTextView->contentView()->setHidden(true);
    adjustView();
    updateCustomEditView();
}

void InputTextView::textEdited(int kind, const QString& text)
{
    switch (kind) {
    case CustomTextView::EditBegan:
        SnapwellModel::shareModel().setIsTextEditing(true);
        m_customTextView->refreshUI();
        updateCustomEditView();
        return;
    case CustomTextView::TextChanged:
        break;
    case CustomTextView::EditEnded:
        typingEnded(text);
        return;
    default:
        return;
    }
    const engine::QVTextSourcePtr source = textSource();
    if (!source || !m_aniTextView)
        return;
    const QRectF before = source->baseFrame();
    source->setText(text);
    m_placeholderLabel->setVisible(text.isEmpty() && !m_customTextView->hasMarkedText());
    m_aniTextView->refreshSource(source);
    if (m_textInputHandle)
        m_textInputHandle(source, text);
    // An emptied text keeps the height of one line: a frame of no height
    // is no frame to the engine, which would put the text back in the
    // corner.
    const QSizeF unbounded(before.width(), double(std::numeric_limits<float>::max()));
    const double height = source->textSize(unbounded, 1).height();
    // y up: the top edge stays where it was.
    source->setBaseFrame(QRectF(before.x(), before.y() + before.height() - height, before.width(), height));
    m_aniTextView->updateFrameWithKeyframe();
    m_aniTextView->contentView()->setHidden(true);
    refreshCustomTextViewFrame();
    adjustView();
    updateCustomEditView();
}

void InputTextView::typingEnded(const QString& text)
{
    m_isEditing = false;
    SnapwellModel::shareModel().setIsTextEditing(false);
    const engine::QVTextSourcePtr source = textSource();
    if (m_aniTextView)
        m_aniTextView->contentView()->setHidden(false);
    if (!text.isEmpty() && source) {
        source->setText(text);
        if (m_aniTextView) {
            m_aniTextView->setScale(float(m_projectScale));
            m_aniTextView->refreshSource(source);
            m_aniTextView->setCurrentTime(m_aniTextView->currentTime());
        }
        m_textBGView->hide();
    } else if (source && m_deleteHandle) {
        deleteCurrent(source);
        m_aniTextView.clear();
    }
    m_customTextView->updateWithString(QString());
    updateCustomEditView();
}

void InputTextView::deSelectAllAniTextViewExceptSource(const engine::QVSourcePtr& except)
{
    for (engine::QVAnimationTextView* selected : textViews()) {
        if (!selected->isSelected() || (except && selected->source() == except))
            continue;
        const QPointer<engine::QVAnimationTextView> view = selected;
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(selected->source());
        selected->setIsSelected(false);
        if (!except) {
            m_customTextView->endEdit();
            m_textBGView->hide();
        }
        // Ending the typing may have deleted an emptied text already.
        const bool stillShown = view && view->superview() == m_contendView.get();
        if (m_aniTextView) {
            m_aniTextView->removeFromSuperview();
            m_aniTextView->deleteLater();
            m_aniTextView.clear();
        }
        if (m_cancelSelectHandle)
            m_cancelSelectHandle(m_source);
        m_source.reset();
        if (stillShown && text && text->text().isEmpty() && m_deleteHandle) {
            m_deleteHandle(text);
            removeAnitextViewWithSource(text);
        }
    }
    m_placeholderLabel->hide();
    adjustView();
}

void InputTextView::cancelSelectAllSources()
{
    deSelectAllAniTextViewExceptSource(nullptr);
}

void InputTextView::finishEdit()
{
    if (m_customTextView->isTyping())
        m_customTextView->endEdit();
}

void InputTextView::removeAnitextViewWithSource(const engine::QVSourcePtr& source)
{
    for (engine::QVAnimationTextView* view : textViews()) {
        if (view->source() != source)
            continue;
        view->removeFromSuperview();
        view->deleteLater();
    }
}

void InputTextView::deleteSource(const engine::QVSourcePtr& source)
{
    removeAnitextViewWithSource(source);
}

void InputTextView::removeAllAnitextView()
{
    finishEdit();
    m_customTextView->updateWithString(QString());
    for (engine::QVAnimationTextView* view : textViews()) {
        view->removeFromSuperview();
        view->deleteLater();
    }
    // With its view gone the text is no longer selected: selecting it again
    // after a refill marks it afresh.
    m_aniTextView.clear();
    m_source.reset();
    m_textBGView->hide();
    m_placeholderLabel->hide();
}

void InputTextView::updateSourceAnimationTextType(int type)
{
    if (const engine::QVTextSourcePtr text = textSource())
        text->setAnimationTextType(type);
}

void InputTextView::refreshView(bool resize)
{
    QTimer::singleShot(0, this, [this, resize] {
        const engine::QVTextSourcePtr source = textSource();
        if (source && m_aniTextView) {
            m_aniTextView->setScale(float(m_projectScale));
            if (resize)
                fitFrameToText(*source);
            m_measuredLook = source->fetchAtttribute();
            m_aniTextView->refreshSource(source);
            m_aniTextView->updateFrameWithKeyframe();
            finishEdit();
        }
        updatePlaceHolder();
    });
}

void InputTextView::fitFrameToText(engine::QVTextSource& source)
{
    const QRectF frame = source.baseFrame();
    // Measured in project pixels, as the frame is. A new look keeps the
    // text's lines: the width they break at grows or shrinks with them.
    const double inside = frame.width() > 50 ? frame.width() - 20 : frame.width();
    const engine::QVTextAttributes look = source.fetchAtttribute();
    const double width = inside * textWidthChange(source.text(), m_measuredLook.value_or(look), look);
    const QSizeF size = source.textSize(QSizeF(width, double(std::numeric_limits<float>::max())), 1);
    m_aniTextView->setContainerRect(QRectF(frame.x(), 0, frame.width(), size.height()));
    // y up: the bottom-left corner stays.
    source.setBaseFrame(QRectF(frame.topLeft(), QSizeF(size.width() + 20, size.height() + 20)));
}

void InputTextView::updatePlaceHolder()
{
    m_customTextView->setProjectScale(m_projectScale);
    const engine::QVTextSourcePtr source = textSource();
    if (!source)
        return;
    const engine::QVTextParameter& look = *source->parameter()->textParameter();
    QFont font = look.textFont().value_or(m_placeholderLabel->font());
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * m_projectScale));
    m_placeholderLabel->setFont(font);
    QColor colour = look.textColor().isValid() ? look.textColor() : QColor(Qt::black);
    colour.setAlphaF(0.6);
    QPalette palette = m_placeholderLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_placeholderLabel->setPalette(palette);
    if (m_aniTextView)
        placeWidget(m_placeholderLabel, m_aniTextView);
}

void InputTextView::adjustView()
{
    const QSize placeholder = m_placeholderLabel->sizeHint();
    QSize size;
    if (!m_placeholderLabel->isHidden())
        size = QSize(placeholder.width(), placeholder.height() + kPlaceholderRoom);
    else if (m_aniTextView)
        size = m_textBGView->size();
    size = size.expandedTo(QSize(placeholder.width(), placeholder.height() + kPlaceholderRoom));
    // Qt's y runs down: the box keeps its top-left corner.
    m_textBGView->resize(std::max(size.width(), m_textBGView->width()), std::max(size.height(), m_textBGView->height()));
    if (m_textBGView->isVisible() && m_isOnlySelectText)
        m_textBGView->hide();
    updateCustomEditView();
}

void InputTextView::updateCustomEditView()
{
    if (m_isEditing && m_aniTextView) {
        // Over the text view's content, where the text is drawn: the typed
        // lines break and stand where the drawn ones do.
        const int border = int(std::lround(m_aniTextView->borderWidth()));
        m_customTextView->setGeometry(m_textBGView->rect().adjusted(border, border, -border, -border));
    } else {
        m_customTextView->setGeometry(m_textBGView->rect());
    }
}

void InputTextView::refreshCustomTextViewFrame()
{
    if (m_aniTextView)
        placeWidget(m_textBGView, m_aniTextView);
}

} // namespace app
