#include "app/editor/panels/MusicListView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/panels/MusicFiles.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {

namespace {

const QColor kPanelColor(0x29, 0x27, 0x2E);
const QColor kAccentColor(0x3B, 0x99, 0xFC);

} // namespace

MusicListView::MusicListView(QWidget* parent) : MusicListView(SnapwellModel::shareModel(), parent) {}

MusicListView::MusicListView(SnapwellModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    buildPanel();
    loadData();
    const QPointer<MusicListView> self(this);
    m_updateObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        EditorNotices::kMusicListDidUpdateNoti, nullptr, [self](const platform::Notification&) {
            if (self)
                self->loadData();
        });
}

MusicListView::~MusicListView() = default;

QPushButton* MusicListView::importButton(QWidget* parent)
{
    auto* button = new QPushButton(platform::localized("Add Musics"), parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(32);
    setLayer(button, {.background = kAccentColor, .cornerRadius = 4});
    setTextColor(button, Qt::white);
    connect(button, &QPushButton::clicked, this, &MusicListView::addMusic);
    return button;
}

void MusicListView::buildPanel()
{
    setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(this, kPanelColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);

    m_addMusicView = importButton(this);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    header->addWidget(m_addMusicView);
    layout->addLayout(header);
    m_addMusicView->hide();

    m_tableView = new QScrollArea(this);
    m_tableView->setWidgetResizable(true);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsView = new QWidget;
    setLayerBackground(rowsView, kPanelColor);
    m_rowsLayout = new QVBoxLayout(rowsView);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch();
    m_tableView->setWidget(rowsView);
    layout->addWidget(m_tableView, 1);

    m_emptyBGView = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyBGView);
    empty->setContentsMargins(24, 0, 24, 0);
    empty->setSpacing(16);
    empty->addStretch();
    m_emptyAlertLbl = new QLabel(platform::localized("No iTunes music yet."), m_emptyBGView);
    m_emptyAlertLbl->setAlignment(Qt::AlignCenter);
    m_emptyAlertLbl->setWordWrap(true);
    setTextColor(m_emptyAlertLbl, QColor(0x99, 0x99, 0x99));
    empty->addWidget(m_emptyAlertLbl);
    m_emptyAddView = importButton(m_emptyBGView);
    empty->addWidget(m_emptyAddView, 0, Qt::AlignHCenter);
    empty->addStretch(2);
    layout->addWidget(m_emptyBGView, 1);
    m_tableView->hide();
}

void MusicListView::loadData()
{
    m_model.listFilesWithPath(platform::userFolder(platform::UserFolder::Music), true,
                              [this](const QStringList& paths, const std::optional<platform::Error>& error) {
                                  if (error)
                                      return;
                                  QStringList music;
                                  for (const QString& path : paths) {
                                      if (MusicFiles::isValidMusicFile(path))
                                          music << path;
                                  }
                                  m_model.setAddMusicArr(music);
                                  reloadData();
                              });
}

void MusicListView::reloadData()
{
    m_model.setAddMusicArr(MusicFiles::newestFirst(m_model.addMusicArr()));
    m_libraryArrM = m_model.addMusicArr();
    // A row that is being deleted is in the middle of its own click.
    for (MusicItemCellView* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (qsizetype index = 0; index < m_libraryArrM.size(); ++index) {
        auto* row = new MusicItemCellView(m_tableView->widget());
        row->setData(m_libraryArrM[index]);
        row->setDelegate(this);
        row->setItemRow(index);
        m_rowsLayout->insertWidget(int(index), row);
        m_rows << row;
    }
    const bool hasRows = !m_libraryArrM.isEmpty();
    m_emptyBGView->setVisible(!hasRows);
    m_tableView->setVisible(hasRows);
    m_addMusicView->setVisible(hasRows);
    m_selectIndex = -1;
}

void MusicListView::addMusic()
{
    if (m_importFileHandle)
        m_importFileHandle();
}

void MusicListView::stopPlay()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kAudioPlayNotification);
}

void MusicListView::musicItemDidSelected(MusicItemCellView* row)
{
    m_selectIndex = row->itemRow();
    for (MusicItemCellView* each : std::as_const(m_rows))
        each->setIsSelected(each->itemRow() == m_selectIndex);
}

void MusicListView::musicItemDidAdd(MusicItemCellView* row, const QString& path)
{
    (void)row;
    if (m_addFileHandle)
        m_addFileHandle(path);
}

} // namespace app
