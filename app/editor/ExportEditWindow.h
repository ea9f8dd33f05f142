#pragma once

#include "app/editor/ScreenExportParams.h"
#include "app/ui/CustomWindow.h"

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class ExportEditWindow;
}

namespace app {

class BasePopView;

// The detailed export parameter window: one pop-up per field of an export
// preset (video codec, resolution, frame rate and bit rate; audio codec,
// sample rate, channels and bit rate), each offering the format catalogue's
// list for the preset's container and codecs. A value the lists do not
// offer falls back to one they do (the first codec, 44100 Hz or the first
// rate, the first layout, the last frame rate, the first size); unlisted bit
// rates stay. It edits the set it is given, which the opener passes as a
// copy; Save hands it back through the save callback. In audio mode the
// video fields are hidden and the container is the only audio codec.
//
// One window per process, kept for the run. Main thread only.
class ExportEditWindow : public CustomWindow
{
    Q_OBJECT

public:
    using SaveHandle = std::function<void(ExportEditWindow* window)>;
    using DisapperHandle = std::function<void()>;

    static ExportEditWindow* window();
    ~ExportEditWindow() override;

    void setOnlyAudio(bool onlyAudio);
    bool onlyAudio() const { return m_onlyAudio; }
    // The project's picture size, for the resolution names it may take.
    void setProjectVideoSize(const QSizeF& size);
    QSizeF projectVideoSize() const { return m_projectVideoSize; }
    // The set to edit; the pop-ups load from it.
    void setExportParams(ScreenExportParamsPtr params);
    const ScreenExportParamsPtr& exportParams() const { return m_exportParams; }
    // Called by Save with the window, before the dismissal callback.
    void setSaveHandle(SaveHandle handle) { m_saveHandle = std::move(handle); }
    // Called whenever the window goes away (Save, Cancel, its close button).
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }

    // The two buttons: Save calls the save callback, then both call the
    // dismissal callback and close the window.
    void save();
    void cancel();

    QWidget* videoBGView() const;
    QWidget* audioBGView() const;

    BasePopView* videoCodecPopView() const;
    BasePopView* resolutionPopView() const;
    BasePopView* frameRatePopView() const;
    BasePopView* videoBitRatePopView() const;
    BasePopView* audioCodecPopView() const;
    BasePopView* sampleRatePopView() const;
    BasePopView* channelsPopView() const;
    BasePopView* audioBitRatePopView() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ExportEditWindow();
    void awakeFromNib();
    void installHandlers();
    void loadData();
    // The frame rates and sizes follow the video codec.
    void videoEncodeChange();
    void dismiss();

    std::unique_ptr<Ui::ExportEditWindow> ui;
    // The layout names offered for the audio codec, as stored (the pop-up
    // shows them localised).
    QStringList m_channelNames;
    bool m_isDismissing = false;
    bool m_onlyAudio = false;
    QSizeF m_projectVideoSize = QSizeF(0, 0);
    ScreenExportParamsPtr m_exportParams;
    SaveHandle m_saveHandle;
    DisapperHandle m_disapperHandle;
};

} // namespace app
