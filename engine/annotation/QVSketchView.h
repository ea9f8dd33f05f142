#pragma once

#include "engine/model/KeyValueObserver.h"

#include "inkpane/QVDrawView.h"

#include <QPointer>

#include <cstdint>
#include <memory>

namespace platform {
class LayerView;
}

namespace engine {

class QVSource;

// The drawing surface laid over a drawing (an image source of the drawing
// sub-type) while it is being edited. The drawing view draws the strokes and
// keeps the brush; this surface binds it to the source: it starts from the
// stored picture, loads the brush preset of the source's brush type and
// follows the source's brush settings as the editor changes them.
//
// Mouse input reaches the strokes only while editing: a press in state 2, and
// drags and releases while `enabled` is set. Everything else goes to the
// `nextResponder`, the layer view the surface lies over (the sticker), as the
// same kind of layer event, so the sticker moves as if the surface were not
// there. The host widget may clear `enabled` when a stroke begins, which hands
// the rest of that gesture to the next responder.
//
// `enabled` is this surface's own switch; the widget itself always stays
// enabled (QWidget::setEnabled is hidden here on purpose: a disabled widget
// would swallow the input that must pass through).
//
// Made through QVDrawView::create<QVSketchView>; owned by whoever made it.
// Main thread only.
class QVSketchView : public inkpane::QVDrawView, public KeyValueObserver
{
public:
    // Preset folders under "BrushConfig", by brush type.
    static QString brushPresetName(std::int64_t brushType);

    const std::shared_ptr<QVSource>& source() const { return m_source; }
    // Binds the surface. Only a drawing gets its preset, radius and stored
    // picture at once, colour and opacity 0.2 s later, and the observation
    // of its brush settings; other sources leave the surface as it was made.
    void setSource(const std::shared_ptr<QVSource>& source);
    // Loads the preset of a brush type 0 to 4; other types change nothing.
    void setCurrentBrushType(std::int64_t brushType);
    // Observes the four brush settings of the source's sketch parameter until
    // the surface or the parameter goes away.
    void addNotification();
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override;

    std::int64_t state() const { return m_state; }
    // Editing (2) enables strokes; every other state disables them.
    void setState(std::int64_t state);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    platform::LayerView* nextResponder() const { return m_nextResponder; }
    void setNextResponder(platform::LayerView* responder) { m_nextResponder = responder; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class inkpane::QVDrawView;
    explicit QVSketchView(QWidget* parent = nullptr);

    // Preset and radius now, colour and opacity 0.2 s later, from the source.
    void applyBrush();
    // Hands the event to the next responder as a layer event.
    void passToNextResponder(QMouseEvent* event);

    std::shared_ptr<QVSource> m_source;
    std::int64_t m_state = 0;
    bool m_enabled = false;
    QPointer<platform::LayerView> m_nextResponder;
};

} // namespace engine
