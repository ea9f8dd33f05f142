#pragma once

#include "app/converter/PresetListView.h"

#include <QStringList>

namespace Ui {
class VideoConfigView;
}

namespace app {

// The Video tab of the output settings pane: the catalogue's formats in a
// fixed order, and the stored presets of the selected one. A click on a
// preset hands it to the select handler; its edit button opens the preset
// editor on it, its remove button (not offered for the set in use) takes it
// out of the store at once; Create opens the editor on a new preset of the
// selected format. While an editor from here is open, a click on a format
// only brings the editor forward.
//
// A set whose container the catalogue does not know selects no format and
// lists no presets; the set itself is never changed here. Main thread only.
class VideoConfigView : public PresetListView
{
    Q_OBJECT

public:
    explicit VideoConfigView(QWidget* parent = nullptr);
    ~VideoConfigView() override;

    // The pane's current set; it selects its container.
    void setVideoParams(const std::shared_ptr<VideoParams>& params);
    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    QString selectType() const { return m_selectType; }
    const QStringList& supportTypes() const { return m_supportTypes; }
    void setSelectHandle(ParamsHandle handle) { m_selectHandle = std::move(handle); }

    void reloadData() override;
    // Closes the open preset editor without saving (the pane is dropping
    // the list) and reports the end of editing.
    void removeSubViews();

    // VideoTypeItemViewDelegate
    void videoTypeItemDidSelected(VideoTypeItemView* cell) override;
    // VideoConfigItemDelegate
    void videoConfigItemDidSelected(VideoConfigItem* item) override;
    void videoConfigItemDidRemove(VideoConfigItem* item) override;

protected:
    std::shared_ptr<VideoParams> newVideoParams() const override;
    ParamsHandle createdPresetDestination() const override;
    bool editsInCreateMode() const override { return false; }
    QSize editorSize(const VideoParams& preset) const override;

private:
    std::unique_ptr<Ui::VideoConfigView> ui;
    QStringList m_supportTypes;
    QString m_selectType;
    std::shared_ptr<VideoParams> m_videoParams;
    ParamsHandle m_selectHandle;
};

} // namespace app
