#include "engine/annotation/AnimationEditText.h"

#include "engine/model/FontFaces.h"

#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cmath>

namespace engine {

AnimationEditText::AnimationEditText(QWidget* parent) : QTextEdit(parent)
{
    document()->setDocumentMargin(0);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
}

void setAttributedText(QTextEdit& editor, const QVAttributedText& text)
{
    const QVTextAttributes& attributes = text.attributes;
    QTextCharFormat character;
    character.setFont(attributes.drawingFont());
    if (attributes.strokeWidth > 0)
        character.setForeground(Qt::NoBrush);
    else
        character.setForeground(attributes.foregroundColor);
    if (attributes.strokeWidth != 0)
        character.setTextOutline(
            QPen(attributes.strokeColor, std::abs(attributes.strokeWidth) / 100 * fontSize(attributes.font)));
    // Lines break where the drawn text's break: by character when it does,
    // as far apart as its lines.
    const QVParagraphStyle& paragraph = attributes.paragraphStyle;
    QTextBlockFormat block;
    block.setAlignment(paragraph.qtAlignment());
    block.setLineHeight(paragraph.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    editor.setWordWrapMode(paragraph.lineBreakByCharacter ? QTextOption::WrapAnywhere : QTextOption::WordWrap);

    editor.setPlainText(text.string);
    QTextCursor all(editor.document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(block);
    // An empty block shows what comes before any character, input-method
    // pre-edit, in its own format.
    all.setBlockCharFormat(character);
    all.setCharFormat(character);
    editor.setCurrentCharFormat(character);
}

void AnimationEditText::setAttributedText(const QVAttributedText& text)
{
    engine::setAttributedText(*this, text);
}

void AnimationEditText::mousePressEvent(QMouseEvent* event)
{
    if (m_isEdit)
        QTextEdit::mousePressEvent(event);
    else
        event->ignore();
}

void AnimationEditText::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isEdit)
        QTextEdit::mouseMoveEvent(event);
    else
        event->ignore();
}

void AnimationEditText::enterEvent(QEnterEvent* event)
{
    QTextEdit::enterEvent(event);
    if (!m_isEdit)
        return;
    // Back over the text, typing takes over from choosing a colour.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<QColorDialog*>(window); panel && panel->isVisible())
            panel->close();
    }
    setFocus(Qt::MouseFocusReason);
}

void AnimationEditText::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit editingEnded();
}

} // namespace engine
