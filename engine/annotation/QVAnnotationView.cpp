#include "engine/annotation/QVAnnotationView.h"

#include "engine/annotation/AnnotationLog.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/decode/QVAudioPlayer.h"
#include "engine/model/KeyValueObserver.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"

#include <algorithm>

namespace engine {

// Hands the project's "currentSource" changes to the layer, which it holds
// weakly: the project keeps this object only as long as the layer does.
class QVAnnotationView::ProjectObserver : public KeyValueObserver
{
public:
    explicit ProjectObserver(QVAnnotationView* layer) : m_layer(layer) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable*, const QVariantMap&, void*) override
    {
        if (keyPath != QVProject::kCurrentSourceKey)
            return;
        const QPointer<QVAnnotationView> layer = m_layer;
        QVVideoGeneral::mainTheadHandler([layer] {
            if (layer)
                layer->currentSourceDidChange();
        });
    }

private:
    QPointer<QVAnnotationView> m_layer;
};

QVAnnotationView::QVAnnotationView(const QRectF& frame)
    : platform::LayerView(frame), m_projectObserver(std::make_shared<ProjectObserver>(this))
{
    setup();
}

QVAnnotationView::~QVAnnotationView()
{
    if (m_project)
        m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kCurrentSourceKey);
    qCDebug(lcAnnotation) << "QVAnnotationView delloc";
}

void QVAnnotationView::setup()
{
    m_contentView = std::make_unique<platform::LayerView>(bounds());
    m_contentView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    addSubview(m_contentView.get());
}

platform::LayerView* QVAnnotationView::coverView()
{
    if (!m_coverView) {
        m_coverView = std::make_unique<platform::LayerView>(bounds());
        m_coverView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
        addSubview(m_coverView.get(), WindowOrder::Above, m_contentView.get());
    }
    return m_coverView.get();
}

void QVAnnotationView::setProject(const ProjectPtr& project)
{
    if (project != m_project) {
        if (m_project)
            m_project->qvRemoveObserver(m_projectObserver.get(), QVProject::kCurrentSourceKey);
        m_project = project;
        if (m_project)
            m_project->qvAddObserver(m_projectObserver, QVProject::kCurrentSourceKey, KeyValueObservable::OptionNew,
                                     nullptr);
    }
    refresh();
}

void QVAnnotationView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    updateAnnotationWithTime(currentTime);
}

void QVAnnotationView::refresh()
{
    updateAnnotationWithTime(m_currentTime);
}

void QVAnnotationView::updateAnnotationWithTime(double time)
{
    const SourceList annotations = m_project ? m_project->fetchAnnotationsAtTime(m_currentTime) : SourceList();
    const QPointer<QVAnnotationView> layer = this;
    QVVideoGeneral::mainTheadHandler([layer, annotations, time] {
        if (layer)
            layer->updateAnnotations(annotations, time);
    });
}

void QVAnnotationView::play()
{
    setIsPlaying(true);
}

void QVAnnotationView::pause()
{
    setIsPlaying(false);
    refresh();
}

void QVAnnotationView::updateAnnotations(const SourceList& annotations, double time)
{
    for (const SourcePtr& source : annotations) {
        switch (source->sourceType()) {
        case QVSource::TextSource:
            showTextAnnotation(source);
            break;
        case QVSource::ImageSource:
            showImageAnnotation(source);
            break;
        case QVSource::AudioSource:
            if (m_isPlaying)
                playAudioAnnotation(source, time);
            else
                pauseAudioAnnotation(source);
            break;
        default:
            break;
        }
    }

    const double now = m_currentTime;
    const auto inRange = [now](const SourcePtr& source) {
        return source->startTime() <= now && now <= source->endTime();
    };
    // Overlays still in range that the project no longer shows were deleted
    // (or their kind hidden): their views go, their players are let go.
    removeAnnotations(
        [&](const Annotation& entry) { return inRange(entry.source) && !annotations.contains(entry.source); },
        false);
    removeAnnotations([&](const Annotation& entry) { return !inRange(entry.source); }, true);
}

void QVAnnotationView::showTextAnnotation(const SourcePtr& source)
{
    if (placeAnnotationView(source))
        return;
    auto* textView = makeAnnotationView<QVAnimationTextView>(source);
    textView->setState(QVBaseItemView::StateNotSelected);
    const QPointer<QVAnnotationView> layer = this;
    textView->setAnimationTextViewTextChange([layer](QVAnimationTextView* changed, const QString& text) {
        if (layer && layer->m_annotationViewTextChange)
            layer->m_annotationViewTextChange(changed, changed->source(), text);
    });
    textView->setCurrentTime(m_currentTime - source->startTime());
}

void QVAnnotationView::showImageAnnotation(const SourcePtr& source)
{
    if (placeAnnotationView(source))
        return;
    makeAnnotationView<QVStickerView>(source)->setCurrentTime(m_currentTime - source->startTime());
}

template <typename View> View* QVAnnotationView::makeAnnotationView(const SourcePtr& source)
{
    auto view = std::make_unique<View>(source->baseFrame());
    View* made = view.get();
    m_contentView->addSubview(made);
    made->setSource(source);
    m_annotationArray.push_back({source, std::move(view), nullptr});
    return made;
}

bool QVAnnotationView::placeAnnotationView(const SourcePtr& source)
{
    const Annotation* entry = annotationOfSource(source);
    if (!entry || !entry->view)
        return false;
    m_contentView->addSubview(entry->view.get());
    entry->view->setHidden(source->hidden());
    entry->view->setCurrentTime(m_currentTime - source->startTime());
    return true;
}

void QVAnnotationView::playAudioAnnotation(const SourcePtr& source, double time)
{
    const float offset = float(m_currentTime - source->startTime());
    const QVSourceParameterPtr& parameter = source->parameter();
    Annotation* entry = annotationOfSource(source);
    std::shared_ptr<QVAudioPlayer> player = entry ? entry->player : nullptr;
    if (!entry) {
        player = QVAudioPlayer::create(source->filePath());
        if (!player) {
            qCWarning(lcAnnotation) << "No player for the sound overlay" << source->filePath();
            return;
        }
        player->setSpeed(float(parameter->speed()));
        player->setTrimTime(float(source->trimLocation()));
        player->seekToTime(offset, true, false);
        player->setIsMute(parameter->isMute());
        player->play();
        player->setSource(source);
        m_annotationArray.push_back({source, nullptr, player});
    } else if (player) {
        player->setCurrentTime(float(time - source->startTime()));
        player->setSpeed(float(parameter->speed()));
        player->setTrimTime(float(source->trimLocation()));
        player->setIsMute(parameter->isMute());
        if (!player->isPlaying()) {
            player->seekToTime(offset, true, false);
            player->play();
        }
    }
    if (player)
        player->setCurrentTime(offset);
}

void QVAnnotationView::pauseAudioAnnotation(const SourcePtr& source)
{
    for (const Annotation& entry : m_annotationArray) {
        if (entry.source == source && entry.player)
            entry.player->pause();
    }
}

QVAnnotationView::Annotation* QVAnnotationView::annotationOfSource(const SourcePtr& source)
{
    const auto found = std::find_if(m_annotationArray.begin(), m_annotationArray.end(),
                                    [&](const Annotation& entry) { return entry.source == source; });
    return found == m_annotationArray.end() ? nullptr : &*found;
}

void QVAnnotationView::removeAnnotations(const std::function<bool(const Annotation&)>& isGone, bool stopPlayers)
{
    std::vector<Annotation> gone;
    for (auto it = m_annotationArray.begin(); it != m_annotationArray.end();) {
        if (isGone(*it)) {
            gone.push_back(std::move(*it));
            it = m_annotationArray.erase(it);
        } else {
            ++it;
        }
    }
    for (Annotation& entry : gone) {
        if (entry.view) {
            entry.view->removeFromSuperview();
            entry.view.release()->deleteLater();
        }
        if (entry.player && stopPlayers)
            entry.player->stop();
    }
}

void QVAnnotationView::setScale(float scale)
{
    for (QVBaseAnnotationItemView* view : itemViews())
        view->setScale(scale);
}

QVBaseAnnotationItemView* QVAnnotationView::fetchSourceViewFromSource(const SourcePtr& source) const
{
    for (QVBaseAnnotationItemView* view : itemViews()) {
        if (view->source() == source)
            return view;
    }
    return nullptr;
}

void QVAnnotationView::setEditAnnotationView(QVBaseAnnotationItemView* view)
{
    m_editAnnotationView = view;
    if (!view)
        return;
    const QPointer<QVAnnotationView> layer = this;
    view->setPreviewSourceViewDidRightMouseDown(
        [layer](QVBaseAnnotationItemView* item, const SourcePtr& source, const platform::LayerEvent& event) {
            if (layer && layer->m_previewSourceViewDidRightMouseDown)
                layer->m_previewSourceViewDidRightMouseDown(item, source, event);
        });
}

void QVAnnotationView::setEnableGesture(bool enableGesture)
{
    m_enableGesture = enableGesture;
    coverView()->setHidden(enableGesture);
}

void QVAnnotationView::currentSourceDidChange()
{
    if (isHidden() || !m_project)
        return;
    const SourcePtr current = m_project->currentSource();
    for (QVBaseAnnotationItemView* view : itemViews()) {
        if (current && view->source() == current) {
            m_project->viewStateForViews().currentAnnotationItemView = view;
            setEditAnnotationView(view);
        }
    }
}

QList<QVBaseAnnotationItemView*> QVAnnotationView::itemViews() const
{
    QList<QVBaseAnnotationItemView*> views;
    for (platform::LayerView* view : m_contentView->subviews()) {
        if (auto* item = dynamic_cast<QVBaseAnnotationItemView*>(view))
            views << item;
    }
    return views;
}

} // namespace engine
