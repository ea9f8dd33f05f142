#include "app/editor/TopToolBarView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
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

constexpr int kMarkStripHeight = 3;
constexpr QSize kMarkerSize(28, 2);
const QColor kTouchBarExportGrey(74, 75, 77);

} // namespace

TopToolBarView::TopToolBarView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "app--TopToolBarView { background: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #29272E, stop:1 #3B3942); }"
        "QPushButton { color: rgba(255,255,255,222); background: transparent; border: none; padding: 6px 12px; }"
        "QPushButton:checked { color: #FFFFFF; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    makeToolButtons(layout);
    layout->addStretch();
    makeEditorLink(layout);
    m_exportBtn = new QPushButton(platform::localized("Export"), this);
    m_exportBtn->setObjectName(QStringLiteral("exportBtn"));
    m_exportBtn->setToolTip(platform::localized("Export the file as MP4, MOV, MP3 and more other formats"));
    connect(m_exportBtn, &QAbstractButton::clicked, this, [this] { exportAction(); });
    layout->addWidget(m_exportBtn);
    makeExportBarView();
}

void TopToolBarView::makeToolButtons(QHBoxLayout* layout)
{
    for (const Tool& tool : kTools) {
        auto* button = new QPushButton(platform::localized(tool.title), this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setToolTip(platform::localized(tool.toolTip));
        button->setCheckable(true);
        // The bar decides what a click turns on.
        connect(button, &QAbstractButton::clicked, this, [this, button] { itemAction(button); });
        m_toolButtons.append(button);
        layout->addWidget(button);
    }
    // The strip along the bar's lower edge that holds the marker; it lets
    // clicks through to the buttons.
    m_markCV = new QWidget(this);
    m_markCV->setObjectName(QStringLiteral("markCV"));
    m_markCV->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_markIV = new QLabel(m_markCV);
    m_markIV->setObjectName(QStringLiteral("markIV"));
    m_markIV->resize(kMarkerSize);
    setLayer(m_markIV, Layer{HexColors::hex("#1A71CE"), 1});
    m_markIV->hide();
    m_markerAnimation = new QPropertyAnimation(m_markIV, "pos", this);
    m_markerAnimation->setDuration(kMarkerMilliseconds);
}

void TopToolBarView::makeEditorLink(QHBoxLayout* layout)
{
    m_editorBgView = new QWidget(this);
    m_editorBgView->setObjectName(QStringLiteral("editorBgView"));
    setLayer(m_editorBgView, Layer{HexColors::hex("#C04CF8"), 4});
    auto* back = new QHBoxLayout(m_editorBgView);
    back->setContentsMargins(0, 0, 0, 0);
    m_jumpToEditor = new QPushButton(m_editorBgView);
    m_jumpToEditor->setObjectName(QStringLiteral("jumpToEditor"));
    auto* inside = new QHBoxLayout(m_jumpToEditor);
    inside->setContentsMargins(10, 4, 10, 4);
    m_editorLabel = new QLabel(platform::localized("Open in Video Editor"), m_jumpToEditor);
    m_editorLabel->setObjectName(QStringLiteral("editorLabel"));
    m_editorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(m_editorLabel, Qt::white);
    inside->addWidget(m_editorLabel);
    m_jumpToEditor->setMinimumSize(inside->sizeHint());
    back->addWidget(m_jumpToEditor);
    connect(m_jumpToEditor, &QAbstractButton::clicked, this, [this] { jumpToEditor(); });
    layout->addWidget(m_editorBgView, 0, Qt::AlignVCenter);
    layout->addSpacing(12);
}

void TopToolBarView::setEditorLinkShown(bool shown)
{
    m_editorBgView->setVisible(shown);
}

void TopToolBarView::makeExportBarView()
{
    // Shown by the touch bar only, never in the strip.
    m_exportBarView = new QWidget(this);
    m_exportBarView->setObjectName(QStringLiteral("exportBarView"));
    auto* layout = new QHBoxLayout(m_exportBarView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tbExportBtn = new QPushButton(platform::localized("Export"), m_exportBarView);
    m_tbExportBtn->setObjectName(QStringLiteral("tb_exportBtn"));
    setLayer(m_tbExportBtn, Layer{kTouchBarExportGrey, 4});
    connect(m_tbExportBtn, &QAbstractButton::clicked, this, [this] { exportAction(); });
    layout->addWidget(m_tbExportBtn);
    m_exportBarView->hide();
}

void TopToolBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_markCV->setGeometry(0, height() - kMarkStripHeight, width(), kMarkStripHeight);
    // The buttons may have moved; the marker stays under the active one.
    if (m_operateType != 0 && m_markerAnimation->state() != QAbstractAnimation::Running)
        m_markIV->move(markerPlace());
}

QPoint TopToolBarView::markerPlace() const
{
    const QPushButton* button = m_toolButtons[m_operateType - 1];
    const QPoint centre = m_markCV->mapFrom(this, button->geometry().center());
    return {centre.x() - m_markIV->width() / 2, m_markIV->y()};
}

void TopToolBarView::setOperateType(int type)
{
    m_operateType = type;
    for (int i = 0; i < m_toolButtons.size(); ++i)
        m_toolButtons[i]->setChecked(i + 1 == type);
    if (type < 1 || type > m_toolButtons.size())
        return;
    m_markerAnimation->stop();
    if (!m_markIV->isVisible()) {
        // The first tool shows the marker in place.
        m_markIV->move(markerPlace());
        m_markIV->show();
        return;
    }
    m_markerAnimation->setStartValue(m_markIV->pos());
    m_markerAnimation->setEndValue(markerPlace());
    m_markerAnimation->start();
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
