#include "app/converter/VideoConfigView.h"

#include "ui_VideoConfigView.h"

#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/PresetInUse.h"
#include "app/converter/PresetListTexts.h"
#include "app/converter/PresetTables.h"
#include "engine/model/QVConvertManager.h"

namespace app {

VideoConfigView::VideoConfigView(QWidget* parent)
    : PresetListView(parent), ui(std::make_unique<Ui::VideoConfigView>())
{
    ui->setupUi(this);
    setUpViews({ui->contendView, ui->typeTableView, ui->configTableView, ui->createBGView, ui->createLbl});
}

VideoConfigView::~VideoConfigView() = default;

void VideoConfigView::setVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params;
    if (params)
        m_selectType = params->fileType();
}

void VideoConfigView::reloadData()
{
    m_supportTypes =
        PresetListTexts::orderedVideoFormats(engine::QVConvertManager::deafultManager().videoFormat());
    setVideoParamsArrM(VideoParamsManager::defaultManager().videoParamsWithParamsType(m_selectType));
    PresetTables::fillTypeTable(ui->typeTableView, m_supportTypes, m_selectType, this);
    const VideoParams* inUse = PresetInUse::find(videoParamsArrM(), m_videoParams).get();
    PresetTables::fillPresetTable(
        ui->configTableView, videoParamsArrM(),
        [inUse](const VideoParams& preset) {
            // The set in use cannot be removed.
            const bool used = &preset == inUse;
            return PresetTables::PresetLook{.selected = used, .showCloseBtn = !used};
        },
        this);
    const qsizetype row = m_supportTypes.indexOf(m_selectType);
    if (row >= 0)
        ui->typeTableView->scrollToItem(ui->typeTableView->item(int(row)));
}

void VideoConfigView::videoTypeItemDidSelected(VideoTypeItemView* cell)
{
    if (sheet().isOpen()) {
        sheet().showEditingWindow(true);
        return;
    }
    m_selectType = cell->videoType();
    reloadData();
}

void VideoConfigView::videoConfigItemDidSelected(VideoConfigItem* item)
{
    if (m_selectHandle)
        m_selectHandle(item->videoParams());
}

void VideoConfigView::videoConfigItemDidRemove(VideoConfigItem* item)
{
    VideoParamsManager& store = VideoParamsManager::defaultManager();
    store.removeVideoParams(item->videoParams());
    store.saveData();
    reloadData();
}

void VideoConfigView::removeSubViews()
{
    sheet().close();
}

std::shared_ptr<VideoParams> VideoConfigView::newVideoParams() const
{
    std::shared_ptr<VideoParams> created = VideoParams::defaultParams();
    created->setParamsType(m_selectType);
    created->setFileType(m_selectType);
    created->setTitle(SnapwellModel::validParamsTitleWithFileType(m_selectType));
    return created;
}

PresetListView::ParamsHandle VideoConfigView::createdPresetDestination() const
{
    return [](const std::shared_ptr<VideoParams>& created) {
        VideoParamsManager::defaultManager().addVideoParams(created);
    };
}

QSize VideoConfigView::editorSize(const VideoParams& preset) const
{
    return {PresetSheet::kSheetWidth,
            preset.supportAudio() ? PresetSheet::kEditHeight : PresetSheet::kEditHeightWithoutSound};
}

} // namespace app
