#include "app/editor/EditToolView.h"

#include "platform/foundation/Localized.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace app {

EditToolView::EditToolView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("app--EditToolView { background: #3F3D47; }"
                                 "QPushButton { color: rgba(255,255,255,222); background: transparent; border: none; "
                                 "padding: 4px 8px; }"
                                 "QPushButton:disabled { color: rgba(255,255,255,80); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    const struct
    {
        const char* name;
        const char* title;
    } items[] = {{"undoBtn", "Undo"}, {"redoBtn", "Redo"}, {"deleteBtn", "Delete"}, {"cutBtn", "Split"}};
    for (const auto& item : items) {
        auto* button = new QPushButton(platform::localized(item.title), this);
        button->setObjectName(QString::fromLatin1(item.name));
        button->setToolTip(platform::localized(item.title));
        connect(button, &QAbstractButton::clicked, this, [this, button] { itemAction(button); });
        m_buttons.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    setUndoRedoEnabled(false, false);
    setEnableType(0);
}

void EditToolView::setEnableType(int type)
{
    m_enableType = type;
    m_buttons[2]->setEnabled(type & Delete);
    m_buttons[3]->setEnabled(type & Split);
}

void EditToolView::setUndoRedoEnabled(bool canUndo, bool canRedo)
{
    m_buttons[0]->setEnabled(canUndo);
    m_buttons[1]->setEnabled(canRedo);
}

void EditToolView::itemAction(QAbstractButton* sender)
{
    const int index = m_buttons.indexOf(static_cast<QPushButton*>(sender));
    if (index < 0)
        return;
    if (m_operateHander)
        m_operateHander(this, 1 << index, false);
}

} // namespace app
