#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorViews.h"
#include "app/editor/SingleShotDelay.h"
#include "engine/model/QVSource.h"

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// The editor's three mode flags and its tool mode, and the seek every other
// part of the editor moves the play position with. Each setter brings the
// views into line: the play tool bar, the preview board, the timeline, the
// canvas overlays and the panel area.
//
// Playing and preview are independent; exporting is set for the run of an
// export. A change of tool takes down the panels of the modes 1 to 4 (the
// voice-over panel stays until its own mode goes); asking for the current
// tool again repeats only its entry.
//
// A fast seek shows the key frame at or before the time, which may lie
// seconds earlier; the exact picture follows by itself: once seeks have
// paused for kExactPictureDelay, one accurate seek goes to the latest time
// asked for, unless an accurate seek or playback came first.
//
// Main thread only. Draws nothing; the panels and overlays are put up and
// taken down by the editor (Host).
class EditorModes
{
public:
    // Tool modes (`operateType`).
    enum OperateType { NoTool = 0, TextTool = 1, ShapeTool = 2, DrawingTool = 3, MusicTool = 4, VoiceOverTool = 5 };
    // Seeks closer than this to the canvas time are skipped unless forced,
    // or unless they are accurate and the canvas shows a fast seek's picture.
    static constexpr double kSeekTolerance = 0.01;
    // How long seeks pause before the exact picture follows a fast one.
    static constexpr double kExactPictureDelay = 0.05;

    // What the modes ask of the editor that holds the panels and overlays.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void updatePreviewStatus() = 0;
        virtual void updateOperateToolsStatus() = 0;
        virtual void updateEditView() = 0;
        // Calls `completion` with the canvas's view of the source once it
        // exists.
        virtual void fetchSource(const engine::QVSourcePtr& source,
                                 std::function<void(platform::LayerView* view)> completion) = 0;
        virtual void removeTextEditInfoView() = 0;
        virtual void removeShapeEditView() = 0;
        virtual void removeMusicListView() = 0;
        virtual void removeQVDrawView() = 0;
        virtual void showAllAnnotItemViewsExceptSource(const engine::QVSourcePtr& source) = 0;
        virtual void deSelectAllAnnotItemViews() = 0;
        virtual void showTextEditView(bool show, const engine::QVSourcePtr& source) = 0;
        virtual void showShapeEditView(bool show, const engine::QVSourcePtr& source) = 0;
        virtual void showQVDrawViewWithSource(const engine::QVSourcePtr& source) = 0;
        virtual void showMusicListView() = 0;
        virtual void showRecordEditView() = 0;
        virtual void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) = 0;
    };

    EditorModes(EditorViews& views, EditorCanvas& canvas, Host& host);

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying);
    // Not playing, and the canvas paused.
    void pause();
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool isPreview);
    bool isExporting() const { return m_isExporting; }
    void setIsExporting(bool isExporting);
    int operateType() const { return m_operateType; }
    // The last tool other than none that was asked for.
    int lastOperateType() const { return m_lastOperateType; }
    void setOperateType(int type) { setOperateType(type, false, nullptr); }
    void setOperateType(int type, bool animated, const engine::QVSourcePtr& source);

    // Hides or shows every text of the canvas's project.
    void hiddenTextSource(bool hidden);
    void seekToTime(float time, bool isAccurate, bool force);
    // A seek to `time` put off (a throttled scrub or hover): the exact
    // picture there follows once seeks pause.
    void seekAccuratelyWhenSettled(float time);
    // The exact picture due at the last fast seek's time is not wanted: what
    // is shown has moved on (a dragged clip) and its own seek follows.
    void cancelExactPicture() { m_exactPicture.cancel(); }

private:
    void showOverlaysForPlayback();
    void setToolOverlaysForPlayback(bool playing);
    void layOutPreviewArea(bool animated);
    void enterTool(int type, const engine::QVSourcePtr& source);

    EditorViews& m_views;
    EditorCanvas& m_canvas;
    Host& m_host;
    bool m_isPlaying = false;
    bool m_isPreview = false;
    bool m_isExporting = false;
    int m_operateType = NoTool;
    int m_lastOperateType = NoTool;
    // The canvas shows the picture of a fast seek.
    bool m_showsFastSeek = false;
    SingleShotDelay m_exactPicture;
};

} // namespace app
