#include "app/converter/DeviceConfigView.h"

#include "ui_DeviceConfigView.h"

#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/PresetTables.h"

namespace app {

DeviceConfigView::DeviceConfigView(QWidget* parent)
    : PresetListView(parent), ui(std::make_unique<Ui::DeviceConfigView>())
{
    ui->setupUi(this);
    setUpViews({ui->contendView, ui->typeTableView, ui->configTableView, ui->CreateBGView, ui->createLbl});
}

DeviceConfigView::~DeviceConfigView() = default;

void DeviceConfigView::setVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params;
    if (params)
        m_selectDeviceType = params->paramsType();
}

void DeviceConfigView::reloadData()
{
    VideoParamsManager& store = VideoParamsManager::defaultManager();
    m_supportTypes = VideoParamsManager::supportDevicelist();
    if (!m_supportTypes.contains(m_selectDeviceType))
        m_selectDeviceType = m_supportTypes.value(0);
    QList<std::shared_ptr<VideoParams>> presets;
    for (const std::shared_ptr<VideoParams>& preset : store.deviceParams()) {
        if (preset->paramsType() == m_selectDeviceType)
            presets << preset;
    }
    setVideoParamsArrM(presets);
    PresetTables::fillTypeTable(ui->typeTableView, m_supportTypes, m_selectDeviceType, this);
    const VideoParams* current = m_videoParams.get();
    PresetTables::fillPresetTable(
        ui->configTableView, videoParamsArrM(),
        [current](const VideoParams& preset) {
            return PresetTables::PresetLook{.selected = &preset == current, .showCloseBtn = false};
        },
        this);
}

void DeviceConfigView::videoTypeItemDidSelected(VideoTypeItemView* cell)
{
    m_selectDeviceType = cell->videoType();
    reloadData();
}

void DeviceConfigView::videoConfigItemDidSelected(VideoConfigItem* item)
{
    if (m_disapperHandle)
        m_disapperHandle(item->videoParams());
}

std::shared_ptr<VideoParams> DeviceConfigView::newVideoParams() const
{
    std::shared_ptr<VideoParams> created = VideoParams::defaultParams();
    created->setParamsType(m_selectDeviceType);
    created->setTitle(SnapwellModel::validParamsTitleWithFileType(created->fileType()));
    return created;
}

PresetListView::ParamsHandle DeviceConfigView::createdPresetDestination() const
{
    return [](const std::shared_ptr<VideoParams>& created) {
        VideoParamsManager::defaultManager().addDeviceParams(created);
    };
}

} // namespace app
