#include "app/editor/TopToolBarView.h"

#include "platform/foundation/Localized.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace app {

namespace {

struct Tool
{
    const char* name;
    const char* title;
    const char* toolTip;
};

const Tool kTools[] = {
    {"textBtn", "Text", "Text box"},
    {"shapeBtn", "Shapes", "Add shapes"},
    {"drawBtn", "Draw", "Add freehand drawing by hand writing like you do with a pen"},
    {"audioBtn", "Music", "Insert iTunes music or Add more musics"},
    {"recordBtn", "Voiceover", "Record voiceover"},
};

} // namespace

TopToolBarView::TopToolBarView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "app--TopToolBarView { background: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #29272E, stop:1 #3B3942); }"
        "QPushButton { color: rgba(255,255,255,222); background: transparent; border: none; padding: 6px 12px; }"
        "QPushButton:checked { border-bottom: 2px solid #1A71CE; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    for (const Tool& tool : kTools) {
        auto* button = new QPushButton(platform::localized(tool.title), this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setToolTip(platform::localized(tool.toolTip));
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, button] { itemAction(button); });
        m_toolButtons.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    m_jumpToEditor = new QPushButton(platform::localized("Open in Video Editor"), this);
    m_jumpToEditor->setObjectName(QStringLiteral("jumpToEditor"));
    m_jumpToEditor->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 4px;"));
    connect(m_jumpToEditor, &QAbstractButton::clicked, this, [this] { jumpToEditor(); });
    layout->addWidget(m_jumpToEditor);
    m_exportBtn = new QPushButton(platform::localized("Export"), this);
    m_exportBtn->setObjectName(QStringLiteral("exportBtn"));
    m_exportBtn->setToolTip(platform::localized("Export the file as MP4, MOV, MP3 and more other formats"));
    connect(m_exportBtn, &QAbstractButton::clicked, this, [this] { exportAction(); });
    layout->addWidget(m_exportBtn);
}

void TopToolBarView::setOperateType(int type)
{
    m_operateType = type;
    for (int i = 0; i < m_toolButtons.size(); ++i)
        m_toolButtons[i]->setChecked(i + 1 == type);
}

void TopToolBarView::itemAction(QAbstractButton* sender)
{
    const int index = m_toolButtons.indexOf(static_cast<QPushButton*>(sender));
    if (index < 0)
        return;
    const int type = index + 1 == m_operateType ? 0 : index + 1;
    setOperateType(type);
    if (m_operateHander)
        m_operateHander(this, m_operateType);
}

void TopToolBarView::exportAction()
{
    if (m_exportHander)
        m_exportHander(this);
}

void TopToolBarView::jumpToEditor()
{
    if (m_editorBlock)
        m_editorBlock();
}

} // namespace app
