#include "app/editor/panels/CustomTextView.h"

#include "app/base/SnapwellModel.h"
#include "engine/annotation/AnimationEditText.h"
#include "engine/model/QVSourceParameter.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

namespace app {

namespace {

// A text edit's selection as the pair the change report restores.
struct TextRange
{
    int location = 0;
    int length = 0;
};

TextRange selectedRange(const QTextEdit& edit)
{
    const QTextCursor cursor = edit.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Ctrl held down on its own, or with another modifier, is not yet a
// command: acting on it would drop the selection the command is for.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

void selectRange(QTextEdit& edit, const TextRange& range)
{
    QTextCursor cursor(edit.document());
    const int end = edit.document()->characterCount() - 1;
    cursor.setPosition(std::clamp(range.location, 0, end));
    cursor.setPosition(std::clamp(range.location + range.length, 0, end), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

} // namespace

CustomTextView::CustomTextView(QWidget* parent) : QWidget(parent)
{
    m_contendView = new QWidget(this);
    m_contendView->setAutoFillBackground(true);
    m_textView = new engine::AnimationEditText(m_contendView);
    m_textView->setReadOnly(true);
    m_textView->installEventFilter(this);
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        if (!m_filling)
            reportChangeLater();
    });
    connect(m_textView, &engine::AnimationEditText::editingEnded, this, &CustomTextView::typingEnded);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    updateTextViewFrame();
}

CustomTextView::~CustomTextView()
{
    // The pieces go before the widget, and their going is no end of typing.
    m_textView->disconnect(this);
}

engine::QVTextAttributes CustomTextView::attributes(Stroke stroke) const
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    const engine::QVTextParameter& look = *m_textSource->parameter()->textParameter();
    engine::QVTextAttributes attributes = m_textSource->fetchAtttributeWithScale(m_projectScale);
    QFont font = look.textFont().value_or(QFont(model.textFoneName()));
    if (font.family().isEmpty())
        font.setFamily(model.textFoneName());
    const double points = look.textFont() && font.pointSizeF() > 0 ? font.pointSizeF() : model.textFontSize();
    font.setPointSizeF(std::max(1.0, points * m_projectScale));
    attributes.font = font;
    if (!look.textColor().isValid())
        attributes.foregroundColor = Qt::black;
    if (stroke != Stroke::Filled)
        attributes.strokeWidth = look.thickness();
    // "None" in the style panel is the clear colour: no outline colour.
    if (!look.outlineColor().isValid() || look.outlineColor().alpha() == 0)
        attributes.strokeColor = stroke == Stroke::HollowInBlack ? QColor(Qt::black) : QColor(Qt::transparent);
    return attributes;
}

void CustomTextView::applyLook()
{
    const engine::QVTextParameter& look = *m_textSource->parameter()->textParameter();
    const QColor textColor = look.textColor().isValid() ? look.textColor() : QColor(Qt::black);
    QPalette text = m_textView->palette();
    text.setColor(QPalette::Text, textColor);
    m_textView->setPalette(text);
    QPalette field = m_contendView->palette();
    field.setColor(QPalette::Window, look.fieldColor().isValid() ? look.fieldColor() : QColor(Qt::transparent));
    m_contendView->setPalette(field);
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(look.textOpacity());
}

void CustomTextView::showStyled(const QString& text, Stroke stroke)
{
    const bool wasFilling = std::exchange(m_filling, true);
    engine::setAttributedText(*m_textView, {text, attributes(stroke)});
    m_filling = wasFilling;
}

void CustomTextView::setTextSource(const engine::QVTextSourcePtr& source)
{
    m_textSource = source;
    if (!source)
        return;
    applyLook();
    showStyled(source->text(), Stroke::Hollow);
    m_needRefrushUI = source->text().isEmpty();
}

void CustomTextView::updateWithString(const QString& text)
{
    {
        const bool wasFilling = std::exchange(m_filling, true);
        m_textView->clear();
        m_filling = wasFilling;
    }
    // Shown again a moment later, so the old text never flashes in the new
    // place.
    m_textView->hide();
    QTimer::singleShot(200, m_textView, [edit = QPointer<QTextEdit>(m_textView)] {
        if (edit)
            edit->show();
    });
    if (!text.isEmpty() && m_textSource)
        showStyled(text, Stroke::HollowInBlack);
}

void CustomTextView::refreshUI()
{
    if (!m_textSource || m_textSource->text().isEmpty())
        return;
    applyLook();
    showStyled(m_textSource->text(), Stroke::Filled);
}

void CustomTextView::beginEdit()
{
    m_textView->setReadOnly(false);
    m_textView->setIsEdit(true);
    // A text opened again at once is still waiting to be shown.
    m_textView->show();
    if (!isFirstResponder()) {
        m_textView->activateWindow();
        m_textView->setFocus(Qt::OtherFocusReason);
    }
    SnapwellModel::shareModel().setIsTextEditing(true);
    m_typing = true;
    if (m_textSource && m_textSource->text().isEmpty()) {
        // Input-method pre-edit comes before the first change restyles an
        // empty text: it is typed in the look the text is drawn with.
        applyLook();
        showStyled(QString(), Stroke::Filled);
    } else {
        refreshUI();
    }
    report(EditBegan);
    // Typing goes on at the end of the text.
    m_textView->moveCursor(QTextCursor::End);
}

void CustomTextView::endEdit()
{
    m_textView->setReadOnly(true);
    m_textView->setIsEdit(false);
    const bool focused = isFirstResponder();
    if (focused)
        m_textView->clearFocus();
    // Without the focus there is no focus-out to end the typing.
    if (!focused)
        typingEnded();
}

void CustomTextView::typingEnded()
{
    m_textView->setReadOnly(true);
    m_textView->setIsEdit(false);
    SnapwellModel::shareModel().setIsTextEditing(false);
    if (std::exchange(m_typing, false))
        report(EditEnded);
}

bool CustomTextView::isFirstResponder() const
{
    return m_textView->hasFocus();
}

bool CustomTextView::hasMarkedText() const
{
    const QTextBlock block = m_textView->textCursor().block();
    return block.layout() && !block.layout()->preeditAreaText().isEmpty();
}

void CustomTextView::report(int kind)
{
    if (m_editHandle)
        m_editHandle(kind, m_textView->toPlainText());
}

void CustomTextView::reportChangeLater()
{
    QTimer::singleShot(0, this, &CustomTextView::reportChange);
}

void CustomTextView::reportChange()
{
    report(TextChanged);
    const TextRange selection = selectedRange(*m_textView);
    if (m_textSource)
        m_textSource->setText(m_textView->toPlainText());
    // The first character typed into an empty text takes the text's look.
    if (m_needRefrushUI)
        refreshUI();
    selectRange(*m_textView, selection);
    report(TextChanged);
    m_needRefrushUI = m_textSource && m_textSource->text().isEmpty();
}

bool CustomTextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_textView)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::InputMethod) {
        // Pre-edit text changes what the owner shows over an empty text.
        reportChangeLater();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && isFirstResponder()) {
        endEdit();
        return true;
    }
    if (!(key->modifiers() & Qt::ControlModifier) || isModifierKey(key->key()) || !isFirstResponder())
        return false;
    switch (key->key()) {
    case Qt::Key_X: m_ctEventType = CutCommand; break;
    case Qt::Key_C: m_ctEventType = CopyCommand; break;
    case Qt::Key_V: m_ctEventType = PasteCommand; break;
    default: m_ctEventType = NoCommand; break;
    }
    updateAfterEventDown();
    // The text edit's own binding for the same key would cut, copy or paste
    // a second time.
    return m_ctEventType != NoCommand;
}

void CustomTextView::updateAfterEventDown()
{
    if (!isFirstResponder())
        return;
    const TextRange range = selectedRange(*m_textView);
    const QString selected = m_textView->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QClipboard* pasteboard = QApplication::clipboard();
    QString text = m_textView->toPlainText();
    switch (m_ctEventType) {
    case CutCommand:
        if (selected.isEmpty())
            return;
        pasteboard->setText(selected);
        text.remove(range.location, range.length);
        break;
    case CopyCommand:
        if (selected.isEmpty())
            return;
        pasteboard->setText(selected);
        break;
    case PasteCommand:
        text.insert(range.location, pasteboard->text());
        break;
    default:
        break;
    }
    {
        const bool wasFilling = std::exchange(m_filling, true);
        m_textView->setPlainText(text);
        m_filling = wasFilling;
    }
    if (m_textSource)
        m_textSource->setText(text);
    refreshUI();
    selectRange(*m_textView, range);
    report(TextChanged);
    selectRange(*m_textView, {range.location, 0});
    m_needRefrushUI = m_textSource && m_textSource->text().isEmpty();
}

void CustomTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTextViewFrame();
}

void CustomTextView::updateTextViewFrame()
{
    m_contendView->setGeometry(rect());
    m_textView->setGeometry(0, 0, m_contendView->width(), m_contendView->height());
}

} // namespace app
