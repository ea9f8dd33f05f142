#include "app/editor/EditorTouchBar.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/TouchBarSlider.h"
#include "platform/foundation/Localized.h"

#include <QSlider>

namespace app {

namespace {

const QColor kCloseButtonGrey(74, 75, 77);

} // namespace

EditorTouchBar::EditorTouchBar(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorModes& modes)
    : m_window(window), m_views(views), m_canvas(canvas), m_modes(modes)
{
}

platform::TouchBar& EditorTouchBar::makeTouchBar()
{
    m_touchBar = std::make_unique<platform::TouchBar>();
    m_touchBar->setDelegate(this);
    m_touchBar->setDefaultItemIdentifiers({kPlayIdentifier, kExportIdentifier});
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> EditorTouchBar::makeItemForIdentifier(platform::TouchBar&,
                                                                              const QString& identifier)
{
    QWidget* view = nullptr;
    if (identifier == kPlayIdentifier && m_views.operatePlayToolView)
        view = m_views.operatePlayToolView->touchBarView();
    else if (identifier == kExportIdentifier && m_views.topToolsView)
        view = m_views.topToolsView->exportBarView();
    else if (identifier == kProgressIdentifier)
        return makeProgressItem(identifier);
    else if (identifier == kCancelIdentifier)
        return makeCancelItem(identifier);
    return view ? std::make_unique<platform::TouchBarItem>(identifier, view) : nullptr;
}

std::unique_ptr<platform::TouchBarItem> EditorTouchBar::makeProgressItem(const QString& identifier)
{
    if (!m_window)
        return nullptr;
    const TouchBarSlider item = makeTouchBarSlider(m_window, platform::localized("TimeLine"), kProgressSliderWidth);
    QSlider* slider = item.slider;
    // Until the play head moves it, the slider shows where it stands now.
    const engine::QVProjectPtr project = m_canvas.project();
    if (project && project->duration() > 0)
        slider->setValue(int(m_canvas.currentTime() / project->duration() * 100));
    slider->setEnabled(!(m_views.operatePlayToolView && m_views.operatePlayToolView->isPlaying()));
    // The press, each drag and the release seek, as a pointer's up and
    // dragged events do.
    QObject::connect(slider, &QSlider::sliderMoved, slider, [this, slider] { progressChanged(slider->value()); });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [this, slider] { progressChanged(slider->value()); });
    delete m_views.progressSlider.data();
    m_views.progressSlider = slider;
    return std::make_unique<platform::TouchBarItem>(identifier, item.view);
}

std::unique_ptr<platform::TouchBarItem> EditorTouchBar::makeCancelItem(const QString& identifier)
{
    if (!m_window)
        return nullptr;
    if (!m_closeBarView) {
        m_closeBarView = new QWidget(m_window);
        m_closeBarView->hide();
        m_closeBarView->resize(64, 30);
        m_closeBtn = new QPushButton(m_closeBarView);
        m_closeBtn->setGeometry(0, 0, 30, 30);
        m_closeBtn->setFlat(true);
        QObject::connect(m_closeBtn, &QPushButton::clicked, m_window, [window = m_window] {
            if (window)
                window->close();
        });
    }
    setLayer(m_closeBtn, Layer{kCloseButtonGrey, m_closeBtn->width() / 2.0, 1, QColor(Qt::white)});
    return std::make_unique<platform::TouchBarItem>(identifier, m_closeBarView);
}

void EditorTouchBar::progressChanged(int value)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    TimeLineView* ruler = m_views.timeLineView;
    if (ruler)
        ruler->setOutDrag(true);
    m_modes.seekToTime(float(value / 100.0 * project->duration()), false, true);
    if (ruler)
        ruler->setOutDrag(false);
}

} // namespace app
