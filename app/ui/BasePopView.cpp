#include "app/ui/BasePopView.h"

#include "ui_BasePopView.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ColorPopMenu.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"

#include <QEvent>

namespace app {

namespace {

QPointer<BasePopView>& openSelectorSlot()
{
    static QPointer<BasePopView> open;
    return open;
}

} // namespace

BasePopView::BasePopView(QWidget* parent) : QWidget(parent)
{
    loadViews();
}

BasePopView::~BasePopView() = default;

BasePopView* BasePopView::openSelector()
{
    return openSelectorSlot();
}

void BasePopView::loadViews()
{
    if (m_contentView)
        return;
    m_contentView = new QWidget(this);
    ui = std::make_unique<Ui::BasePopView>();
    ui->setupUi(m_contentView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setGeometry(rect());

    ui->titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    ui->selectIV->setPixmap(
        UiImages::pixmap(QStringLiteral("popview_arrow"), ui->selectIV->size(), devicePixelRatio()));
    ui->colorIV->setPixmap(
        UiImages::pixmap(QStringLiteral("popview_color_arrow"), ui->colorIV->size(), devicePixelRatio()));
    ui->clearColorIcon->setPixmap(
        UiImages::pixmap(QStringLiteral("ic_nocolor"), ui->clearColorIcon->size(), devicePixelRatio()));
    for (QWidget* part :
         {static_cast<QWidget*>(ui->titleLbl), static_cast<QWidget*>(ui->selectIV),
          static_cast<QWidget*>(ui->colorIV), ui->colorView, static_cast<QWidget*>(ui->clearColorIcon)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayer(ui->btn, Layer{});
    ui->btn->setCursor(Qt::PointingHandCursor);
    ui->colorIV->hide();
    ui->colorView->hide();
    ui->clearColorIcon->hide();
    connect(ui->btn, &QPushButton::clicked, this, &BasePopView::itemAction);

    setEditEnable(true);
    updateTitleColor();
    QColor border = HexColors::hex("#1A1A1A");
    border.setAlphaF(0.87f);
    setLayer(m_contentView, Layer{HexColors::hex("#2D2C33"), 4, 0, border});
    m_alignment = -1;
    m_maxWidth = 400;
    m_maxHeight = 400;
    updateButton();
}

QRectF BasePopView::titleFrameFor(const QSizeF& size, qsizetype entries)
{
    return QRectF(5, (size.height() - 25) * 0.5, size.width() - (entries >= 2 ? 25 : 10), 25);
}

void BasePopView::setItems(const QStringList& items)
{
    m_items = items;
    ui->selectIV->setHidden(items.size() < 2);
    setViewFrame(ui->titleLbl, titleFrameFor(QSizeF(size()), items.size()));
    const Qt::Alignment alignment =
        m_alignment == -1 ? (items.size() < 2 ? Qt::AlignCenter : Qt::AlignLeft) : Qt::Alignment(m_alignment);
    ui->titleLbl->setAlignment(alignment | Qt::AlignVCenter);
    setIndexOfSelected(0);
    updateButton();
}

void BasePopView::setIndexOfSelected(quint64 index)
{
    if (!m_items.isEmpty())
        m_indexOfSelected = std::min(index, quint64(m_items.size() - 1));
    else
        m_indexOfSelected = index;
    ui->colorIV->hide();
    ui->selectIV->setHidden(m_items.size() < 2);
    if (m_items.isEmpty()) {
        ui->titleLbl->setText(m_placeHoldString);
        return;
    }
    ui->titleLbl->setText(m_items[qsizetype(m_indexOfSelected)]);
    if (m_isColorPop) {
        ui->colorIV->show();
        ui->selectIV->hide();
        ui->titleLbl->setText(QString());
        showColor();
        if (!m_colorMenu) {
            m_colorMenu = ColorPopMenu::menu();
            m_colorMenu->setItems(m_items);
            QPointer<BasePopView> self(this);
            m_colorMenu->setSelectComplete([self](quint64 chosen) {
                if (!self)
                    return;
                ChildWindows::removeChildWindow(self->window(), self->m_colorMenu.get());
                self->m_colorMenu->hide();
                if (self->m_hander)
                    self->m_hander(chosen);
            });
        }
        return;
    }
    if (!m_popMenu) {
        m_popMenu = PopMenu::menu();
        m_popMenu->setIsOnlyColor(false);
        QPointer<BasePopView> self(this);
        m_popMenu->setComplention([self](PopMenuWindow*, qint64, const std::optional<QString>&) {
            if (self)
                self->listChosen();
        });
        m_popMenu->setHiddenHander([self](PopMenuWindow*) {
            if (self)
                self->listHidden();
        });
    }
    // Building a long list's rows takes a while: a closed list is built
    // when it opens.
    m_menuStale = true;
    if (m_popMenu->isVisible())
        reloadMenu();
}

void BasePopView::reloadMenu()
{
    PopMenuEntryList entries;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        entries.append(PopMenuItems::itemForTitle(
            m_items[i], i < m_subItems.size() ? m_subItems[i] : QString(), quint64(i) == m_indexOfSelected,
            false, i < m_images.size() ? m_images[i] : QString()));
    }
    m_popMenu->setMaxHeight(m_maxHeight);
    m_popMenu->setMaxWidth(m_maxWidth);
    m_popMenu->setItems(entries);
    m_menuStale = false;
}

void BasePopView::showColor()
{
    if (m_colorString.isEmpty())
        return;
    const bool none = m_colorString == ColorPopMenu::kNoColor;
    setLayerBackground(ui->colorView,
                       none ? QColor(Qt::transparent) : HexColors::colorWithHexString(m_colorString));
    ui->clearColorIcon->setVisible(none);
}

void BasePopView::listChosen()
{
    m_popMenu->setVisible(false);
    setIndexOfSelected(m_popMenu->indexOfSelectedForGroup(0));
    if (m_hander)
        m_hander(m_indexOfSelected);
}

void BasePopView::listHidden()
{
    if (openSelectorSlot() == this)
        openSelectorSlot() = nullptr;
    setAlphaValue(ui->selectIV, 1.0);
    if (m_disapperHandle)
        m_disapperHandle(true);
}

void BasePopView::setTitle(const QString& title)
{
    ui->titleLbl->setText(title);
}

void BasePopView::setSubItems(const QStringList& subItems)
{
    m_subItems = subItems;
    setIndexOfSelected(m_indexOfSelected);
}

void BasePopView::setImages(const QStringList& images)
{
    m_images = images;
    setIndexOfSelected(m_indexOfSelected);
}

void BasePopView::itemAction()
{
    const bool listOpen = m_popMenu && m_popMenu->isVisible();
    if (!listOpen && !m_items.isEmpty()) {
        if (m_isColorPop) {
            if (m_colorMenu)
                m_colorMenu->showInView(this);
            return;
        }
        if (BasePopView* other = openSelectorSlot(); other && other != this && other->m_popMenu)
            other->m_popMenu->setVisible(false);
        if (!m_popMenu)
            return;
        if (m_menuStale)
            reloadMenu();
        m_popMenu->setEditEnable(m_editEnable);
        m_popMenu->setNeedCover(m_needCover);
        m_popMenu->showInView(this);
        setAlphaValue(ui->selectIV, 0.5);
        openSelectorSlot() = this;
        if (m_disapperHandle)
            m_disapperHandle(false);
        return;
    }
    if (m_isColorPop) {
        if (m_colorMenu)
            m_colorMenu->hide();
    } else if (m_popMenu) {
        m_popMenu->setVisible(false);
        if (openSelectorSlot() == this)
            openSelectorSlot() = nullptr;
    }
}

void BasePopView::reset()
{
    if (m_popMenu)
        m_popMenu->setVisible(false);
    openSelectorSlot() = nullptr;
}

void BasePopView::setEditEnable(bool enable)
{
    m_editEnable = enable;
    if (m_popMenu)
        m_popMenu->setEditEnable(enable);
}

void BasePopView::setIsColorPop(bool colorPop)
{
    m_isColorPop = colorPop;
    if (colorPop) {
        Layer swatch = layerOf(ui->colorView);
        swatch.cornerRadius = 4;
        setLayer(ui->colorView, swatch);
    }
    ui->colorView->setVisible(colorPop);
}

void BasePopView::setColorString(const QString& color)
{
    m_colorString = color;
    if (m_isColorPop)
        showColor();
}

void BasePopView::setBoardColor(const QColor& color)
{
    setLayerBackground(m_contentView, color);
}

void BasePopView::setBorderWidth(quint8 width)
{
    Layer layer = layerOf(m_contentView);
    layer.borderWidth = width;
    setLayer(m_contentView, layer);
}

void BasePopView::setBorderColor(const QColor& color)
{
    Layer layer = layerOf(m_contentView);
    layer.borderColor = color;
    setLayer(m_contentView, layer);
}

void BasePopView::setLayerBoardColor(const QColor& color)
{
    setBorderColor(color);
}

void BasePopView::setBtnImage(const QPixmap& image)
{
    ui->selectIV->setPixmap(image);
}

void BasePopView::updateButton()
{
    ui->btn->setEnabled(!m_items.isEmpty() && isEnabled());
}

void BasePopView::updateTitleColor()
{
    QColor color;
    if (isEnabled()) {
        color = QColor(Qt::white);
        color.setAlphaF(0.87f);
    } else {
        color = QColor(Qt::lightGray);
        color.setAlphaF(0.3f);
    }
    setTextColor(ui->titleLbl, color);
}

void BasePopView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        updateButton();
        updateTitleColor();
    }
}

void BasePopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The parts keep to the box's edges: the arrow at the right, the swatch
    // across the rest, the button over all.
    m_contentView->setGeometry(rect());
    ui->btn->setGeometry(rect());
    setViewFrame(ui->titleLbl, titleFrameFor(QSizeF(size()), m_items.size()));
    const int arrowY = (height() - ui->selectIV->height()) / 2;
    ui->selectIV->move(width() - 17, arrowY);
    ui->colorIV->move(width() - 17, arrowY);
    ui->colorView->setGeometry(6, (height() - 16) / 2, std::max(0, width() - 30), 16);
    ui->clearColorIcon->move(6, (height() - 16) / 2);
}

QLabel* BasePopView::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* BasePopView::selectIV() const
{
    return ui->selectIV;
}
QLabel* BasePopView::colorIV() const
{
    return ui->colorIV;
}
QWidget* BasePopView::colorView() const
{
    return ui->colorView;
}
QLabel* BasePopView::clearColorIcon() const
{
    return ui->clearColorIcon;
}
QPushButton* BasePopView::btn() const
{
    return ui->btn;
}

} // namespace app
