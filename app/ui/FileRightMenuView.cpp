#include "app/ui/FileRightMenuView.h"

#include "ui_FileRightMenuView.h"

#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/StoredValues.h"

#include <QMouseEvent>
#include <QtMath>

#include <algorithm>

namespace app {

namespace {

QColor fileRowBackground()
{
    return HexColors::hex("#36353D");
}

QColor fileRowHighlight()
{
    return HexColors::hex("#3B99FC");
}

// Whether one of the submenu's rows carries the hovered row's title.
bool subMenuListsTitle(const QVariantList& subMenuInfo, const QVariantMap& hovered)
{
    const QString title = platform::storedString(hovered.value(kFileRightMenuTextKey));
    if (title.isNull())
        return false;
    return std::any_of(subMenuInfo.cbegin(), subMenuInfo.cend(), [&](const QVariant& entry) {
        return platform::storedString(entry.toMap().value(kFileRightMenuTextKey)) == title;
    });
}

} // namespace

std::unique_ptr<FileRightMenuView> FileRightMenuView::view()
{
    return std::unique_ptr<FileRightMenuView>(new FileRightMenuView);
}

FileRightMenuView::FileRightMenuView() : ui(std::make_unique<Ui::FileRightMenuView>())
{
    ui->setupUi(this);
    m_arrowRightMargin = width() - ui->arrowBtn->geometry().right();
    setLayer(ui->contendView, Layer{fileRowBackground(), 0, 0, {}});
    setLayer(ui->titleBtn, Layer{});
    setExtraStyleRules(ui->titleBtn, QStringLiteral("text-align:left;padding:0px;"));
    setLayer(ui->arrowBtn, Layer{});
    ui->arrowBtn->setIcon(UiImages::icon(QStringLiteral("file_menu_arrow")));
    ui->arrowBtn->hide();
    setLayer(ui->selectBtn, Layer{});
    // Moves over the buttons reach the row (which passes them on to the
    // menu): a button without tracking would swallow them.
    setMouseTracking(true);
    ui->selectBtn->setMouseTracking(true);
    // Only the full-row button takes the pointer; the background, title
    // and arrow are drawn under it.
    ui->contendView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->titleBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->arrowBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->selectBtn, &QPushButton::clicked, this, &FileRightMenuView::clickAction);
    m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        kFileRightMenuViewSelectedChanged, nullptr,
        [this](const platform::Notification& notification) { mouseChanged(notification); });
}

FileRightMenuView::~FileRightMenuView() = default;

void FileRightMenuView::setDict(const QVariantMap& dict)
{
    m_dict = dict;
    ui->arrowBtn->setVisible(platform::storedBool(dict.value(kFileRightMenuSubMenuKey)));
    setEditEnabled(platform::storedBool(dict.value(kFileRightMenuEnabledKey)));
}

void FileRightMenuView::setEditEnabled(bool enabled)
{
    m_editEnabled = enabled;
    QColor textColor(Qt::white);
    textColor.setAlphaF(enabled ? 0.87f : 0.4f);
    const TextAttributes attributes{
        .font = UiFonts::system(14), .foregroundColor = textColor, .alignment = Qt::AlignLeft};
    QPushButton* title = ui->titleBtn;
    setAttributedTitle(
        title, AttributedString(platform::storedString(m_dict.value(kFileRightMenuTextKey)), attributes));

    const int fitting = qCeil(aspectFitSizeInHeight(title, 15).width());
    const int missing = fitting - title->width();
    if (missing > 0) {
        resize(width() + missing, height());
        placeParts();
        updateGeometry();
    }
    title->setGeometry(title->x(), title->y(), fitting, title->height());

    ui->selectBtn->setEnabled(enabled);
    // A disabled button swallows the pointer; the row's own handlers must
    // still see it.
    ui->selectBtn->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    ui->arrowBtn->setEnabled(enabled);
}

void FileRightMenuView::clickAction()
{
    if (!m_editEnabled || !m_delegate)
        return;
    m_delegate->fileRightMenuView(this,
                                  quint64(platform::storedInteger(m_dict.value(kFileRightMenuActionKey))));
}

QSize FileRightMenuView::sizeHint() const
{
    return size();
}

void FileRightMenuView::mouseChanged(const platform::Notification& notification)
{
    const bool listsHovered =
        platform::storedBool(m_dict.value(kFileRightMenuSubMenuKey)) &&
        subMenuListsTitle(m_dict.value(kFileRightMenuSubMenuInfoKey).toList(), notification.userInfo);
    setBackground(listsHovered ? fileRowHighlight() : fileRowBackground());
}

void FileRightMenuView::setBackground(const QColor& color)
{
    // Every pointer move recolours every row: restyle only on a change.
    if (layerOf(ui->contendView).background == color)
        return;
    setLayerBackground(ui->contendView, color);
}

void FileRightMenuView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setBackground(m_editEnabled ? fileRowHighlight() : fileRowBackground());
}

void FileRightMenuView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setBackground(Qt::transparent);
}

void FileRightMenuView::mouseMoveEvent(QMouseEvent* event)
{
    // Delivery is synchronous: every row, this one included, has taken the
    // normal background (or kept the highlight of an open submenu's parent)
    // before this row highlights itself.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        kFileRightMenuViewSelectedChanged, this, m_editEnabled ? m_dict : QVariantMap());
    setBackground(m_editEnabled ? fileRowHighlight() : fileRowBackground());
    // The menu tracks its current item (and opens submenus) from the same
    // moves.
    event->ignore();
}

void FileRightMenuView::mousePressEvent(QMouseEvent* event)
{
    // A press on a disabled row ends here, so that the menu does not take
    // it as choosing the row's item.
    event->accept();
}

void FileRightMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void FileRightMenuView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

// A hidden row gets its resize event only when shown, so widening places
// the parts itself too.
void FileRightMenuView::placeParts()
{
    ui->contendView->setGeometry(rect());
    ui->selectBtn->setGeometry(rect());
    QRect arrow = ui->arrowBtn->geometry();
    arrow.moveRight(width() - m_arrowRightMargin);
    ui->arrowBtn->setGeometry(arrow);
}

QPushButton* FileRightMenuView::titleBtn() const
{
    return ui->titleBtn;
}
QPushButton* FileRightMenuView::arrowBtn() const
{
    return ui->arrowBtn;
}
QPushButton* FileRightMenuView::selectBtn() const
{
    return ui->selectBtn;
}
QWidget* FileRightMenuView::contendView() const
{
    return ui->contendView;
}

} // namespace app
