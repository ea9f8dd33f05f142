#pragma once

#include "app/converter/PresetListView.h"

#include <QStringList>

namespace Ui {
class DeviceConfigView;
}

namespace app {

// The Device tab of the output settings pane: the preset store's device
// types, and the device presets of the selected one. A click on a preset
// hands it to the disappear handler; its edit button and Create open the
// preset editor (both in create mode). A preset created here joins the
// store's device presets. Device presets cannot be removed here.
//
// The pane drops this list without closing an editor opened from it; that
// editor still saves into the store and still reports its closing. Main
// thread only.
class DeviceConfigView : public PresetListView
{
    Q_OBJECT

public:
    explicit DeviceConfigView(QWidget* parent = nullptr);
    ~DeviceConfigView() override;

    // The pane's current set; it selects its device type.
    void setVideoParams(const std::shared_ptr<VideoParams>& params);
    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    QString selectDeviceType() const { return m_selectDeviceType; }
    void setSelectDeviceType(const QString& type) { m_selectDeviceType = type; }
    const QStringList& supportTypes() const { return m_supportTypes; }
    void setDisapperHandle(ParamsHandle handle) { m_disapperHandle = std::move(handle); }

    // An unknown device type falls back to the first.
    void reloadData() override;

    // VideoTypeItemViewDelegate
    void videoTypeItemDidSelected(VideoTypeItemView* cell) override;
    // VideoConfigItemDelegate
    void videoConfigItemDidSelected(VideoConfigItem* item) override;

protected:
    std::shared_ptr<VideoParams> newVideoParams() const override;
    ParamsHandle createdPresetDestination() const override;
    bool editsInCreateMode() const override { return true; }
    QSize editorSize(const VideoParams&) const override
    {
        return {PresetSheet::kSheetWidth, PresetSheet::kCreateHeight};
    }

private:
    std::unique_ptr<Ui::DeviceConfigView> ui;
    QStringList m_supportTypes;
    QString m_selectDeviceType;
    std::shared_ptr<VideoParams> m_videoParams;
    ParamsHandle m_disapperHandle;
};

} // namespace app
