#include "app/library/FileListHeaderView.h"

#include "ui_FileListHeaderView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace app {

FileListHeaderView::FileListHeaderView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::FileListHeaderView>())
{
    ui->setupUi(this);
    ui->titleLbl->setText(tr("File List"));
    QColor title(Qt::white);
    title.setAlphaF(0.87f);
    setTextColor(ui->titleLbl, title);

    ui->uploadBtn->setText(tr("Share"));
    ui->uploadBtn->setFont(UiFonts::boldSystem(14));
    setLayer(ui->uploadBtn, Layer{HexColors::accentColor(), 4, 0, {}});
    setTextColor(ui->uploadBtn, Qt::white);

    ui->playBtn->setToolTip(tr("Play"));
    ui->folderBtn->setToolTip(tr("Show in Folder"));
    ui->deleteBtn->setToolTip(tr("Delete"));
    ui->editBtn->setToolTip(tr("Edit"));
    ui->playBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_play")));
    ui->playBtn->setText(QString());
    const std::pair<QPushButton*, QStyle::StandardPixmap> icons[] = {{ui->folderBtn, QStyle::SP_DirOpenIcon},
                                                                     {ui->deleteBtn, QStyle::SP_TrashIcon}};
    for (const auto& [button, icon] : icons) {
        button->setIcon(style()->standardIcon(icon));
        button->setText(QString());
    }
    for (QPushButton* button : {ui->playBtn, ui->folderBtn, ui->deleteBtn, ui->editBtn}) {
        setTextColor(button, Qt::white);
        connect(button, &QPushButton::clicked, this, [this, button] { buttonAction(button); });
    }
    connect(ui->uploadBtn, &QPushButton::clicked, this, [this] { buttonAction(ui->uploadBtn); });
    setButtonEnable(false);
}

FileListHeaderView::~FileListHeaderView() = default;

void FileListHeaderView::setButtonEnable(bool enabled)
{
    for (QPushButton* button : {ui->playBtn, ui->folderBtn, ui->deleteBtn, ui->editBtn, ui->uploadBtn})
        button->setEnabled(enabled);
}

void FileListHeaderView::buttonAction(QPushButton* button)
{
    if (m_buttonClickHandle)
        m_buttonClickHandle(button->property("tag").toInt() - kFirstButtonTag);
}

void FileListHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().bottomLeft(), rect().topLeft());
    gradient.setColorAt(0, HexColors::hex("#26252B"));
    gradient.setColorAt(1, HexColors::hex("#2D2C33"));
    painter.fillRect(rect(), gradient);
}

QLabel* FileListHeaderView::titleLbl() const { return ui->titleLbl; }
QPushButton* FileListHeaderView::playBtn() const { return ui->playBtn; }
QPushButton* FileListHeaderView::folderBtn() const { return ui->folderBtn; }
QPushButton* FileListHeaderView::deleteBtn() const { return ui->deleteBtn; }
QPushButton* FileListHeaderView::editBtn() const { return ui->editBtn; }
QPushButton* FileListHeaderView::uploadBtn() const { return ui->uploadBtn; }

} // namespace app
