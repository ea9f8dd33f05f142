#pragma once

#include "platform/ui/LayerView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class QVAnimationTextView;
class QVAudioPlayer;
class QVBaseAnnotationItemView;
class QVBaseItemView;
class QVProject;
class QVSource;

// The layer of the editor canvas that shows the project's overlays over the
// picture. For the current project time it keeps one item view per text
// (QVAnimationTextView) and image overlay (QVStickerView: stickers,
// drawings, shapes), and while the project plays one QVAudioPlayer per sound
// overlay; an update drops views and players whose overlays left the time
// range or the project. Each update raises the views in the project's order,
// so a later overlay lies above an earlier one.
//
// A hidden overlay has its view too, hidden: the view follows the overlay's
// flag, so an overlay shown again shows at once, and the tools that draw an
// overlay themselves find its view whether it is hidden or not.
//
// It follows the project's current source to know which item is being
// edited, passes the preview scale to its items and relays an item's right
// click and a text item's edited text through two callbacks.
//
// Ownership: the layer owns its item views and players. A view dropped by
// an update leaves the tree at once and is destroyed from the event loop,
// as the update may run inside one of that view's own handlers.
//
// Main thread only; updates asked for on another thread are queued there.
class QVAnnotationView : public platform::LayerView
{
    Q_OBJECT

public:
    using SourcePtr = std::shared_ptr<QVSource>;
    using ProjectPtr = std::shared_ptr<QVProject>;
    using SourceList = QList<SourcePtr>;
    using RightMouseDownHandler =
        std::function<void(QVBaseAnnotationItemView* view, const SourcePtr& source, const platform::LayerEvent& event)>;
    using TextChangeHandler =
        std::function<void(QVAnimationTextView* view, const SourcePtr& source, const QString& text)>;

    // One live overlay: an item view or a sound player, with its source.
    struct Annotation
    {
        SourcePtr source;
        std::unique_ptr<QVBaseItemView> view;
        std::shared_ptr<QVAudioPlayer> player;
    };

    explicit QVAnnotationView(const QRectF& frame = {});
    ~QVAnnotationView() override;

    // Fills the layer and follows its size; the item views are its subviews.
    platform::LayerView* contentView() const { return m_contentView.get(); }
    // Lies above the content view over the whole layer, so that the items
    // take no clicks while gestures are off. Made on first use.
    platform::LayerView* coverView();

    // The live views and players in the order they were made.
    const std::vector<Annotation>& annotationArray() const { return m_annotationArray; }

    const ProjectPtr& project() const { return m_project; }
    // Follows the project's current source from now on (another project's
    // no longer); always refreshes.
    void setProject(const ProjectPtr& project);

    // Project time in seconds.
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double currentTime);
    void refresh();
    // Reads the project's overlays at `currentTime` here and brings the
    // views and players up to date with them on the main thread.
    void updateAnnotationWithTime(double time);

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying) { m_isPlaying = isPlaying; }
    void play();
    // Also refreshes, which pauses the players.
    void pause();

    // Passes the scale to every item; the layer keeps none.
    void setScale(float scale);

    // The item view showing `source`, or null.
    QVBaseAnnotationItemView* fetchSourceViewFromSource(const SourcePtr& source) const;

    // The item of the project's current source; null once that view is gone.
    QVBaseAnnotationItemView* editAnnotationView() const { return m_editAnnotationView; }
    // Also routes the item's right clicks to previewSourceViewDidRightMouseDown.
    void setEditAnnotationView(QVBaseAnnotationItemView* view);

    bool enableGesture() const { return m_enableGesture; }
    // Hides the cover view when set, shows it otherwise.
    void setEnableGesture(bool enableGesture);

    // The canvas; stored only, not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }
    void setAnnotationViewTextChange(TextChangeHandler handler) { m_annotationViewTextChange = std::move(handler); }

private:
    class ProjectObserver;

    void setup();
    // The update itself, for the list `annotations` read at time `time`.
    void updateAnnotations(const SourceList& annotations, double time);
    // A new view is made only for a visible overlay; a view made in the
    // middle of its overlay starts at the layer's time.
    void showTextAnnotation(const SourcePtr& source);
    void showImageAnnotation(const SourcePtr& source);
    // A view of that kind for the overlay, added on top and listed.
    template <typename View> View* makeAnnotationView(const SourcePtr& source);
    // Raises the overlay's view, shows or hides it as its source asks and
    // moves it to `currentTime`; false when the overlay has no view.
    bool placeAnnotationView(const SourcePtr& source);
    void playAudioAnnotation(const SourcePtr& source, double time);
    void pauseAudioAnnotation(const SourcePtr& source);
    // The entry of that source, or null.
    Annotation* annotationOfSource(const SourcePtr& source);
    // Drops the entries that `isGone` picks: views leave the tree, players
    // are stopped first when `stopPlayers` is set.
    void removeAnnotations(const std::function<bool(const Annotation&)>& isGone, bool stopPlayers);
    void currentSourceDidChange();
    QList<QVBaseAnnotationItemView*> itemViews() const;

    std::unique_ptr<platform::LayerView> m_contentView;
    std::unique_ptr<platform::LayerView> m_coverView;
    std::vector<Annotation> m_annotationArray;
    ProjectPtr m_project;
    std::shared_ptr<ProjectObserver> m_projectObserver;
    double m_currentTime = 0;
    bool m_isPlaying = false;
    bool m_enableGesture = false;
    QPointer<QVBaseAnnotationItemView> m_editAnnotationView;
    QPointer<QObject> m_delegate;
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    TextChangeHandler m_annotationViewTextChange;
};

} // namespace engine
