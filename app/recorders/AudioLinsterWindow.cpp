#include "app/recorders/AudioLinsterWindow.h"

#include "ui_AudioLinsterWindow.h"

#include "app/capture/AudioListener.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

namespace {

// Title bar and the space under it, above the rows.
constexpr int kLinsterRowsTop = 44;
constexpr int kLinsterRowHeight = 63;
// Room for the rows of more than two entries: one point more than two rows.
constexpr int kLinsterMaxRowsHeight = 127;
// Everything but the rows: title bar, margins and the "Done" button.
constexpr int kLinsterChromeHeight = 132;
// "Done" sits this far above the bottom edge.
constexpr int kLinsterDoneBottom = 28;

QPointer<AudioLinsterWindow>& currentLinsterPanel()
{
    static QPointer<AudioLinsterWindow> panel;
    return panel;
}

} // namespace

struct AudioLinsterWindow::State
{
    struct Row
    {
        QLabel* typeNameLbl = nullptr;
        QLabel* titleLbl = nullptr;
        QWidget* progress = nullptr;
        std::unique_ptr<AudioListener> linster;
    };

    Ui::AudioLinsterWindow ui;
    TitleBar* titleBar = nullptr;
    std::array<Row, 2> rows;
    QList<AudioLinsterEntry> audiosInfo;
    std::function<void()> hander;
    // Set while the panel closes itself, so that its own close is not taken
    // for the user's.
    bool hiding = false;
};

AudioLinsterWindow* AudioLinsterWindow::window()
{
    return new AudioLinsterWindow();
}

AudioLinsterWindow::AudioLinsterWindow() : d(std::make_unique<State>())
{
    d->ui.setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowLevel(this, kModalPanelWindowLevel);
    setWindowTitle(QString());

    // The title bar is styled before the panel: under a parent's style sheet,
    // a second style given to a child not yet shown does not reach the screen.
    d->titleBar = new TitleBar(this);
    d->titleBar->setBackground(HexColors::hex("2B2A30"));
    d->titleBar->setButtonsVisible(false, true);
    d->titleBar->titleLbl()->setText(platform::localized("Audio Detection"));
    setLayer(this, Layer{HexColors::hex("#36353D"), 0, 0, {}});

    d->rows[0] = {d->ui.typeNameLbl01, d->ui.titleLbl01, d->ui.progress01, nullptr};
    d->rows[1] = {d->ui.typeNameLbl02, d->ui.titleLbl02, d->ui.progress02, nullptr};
    QColor nameBackground = HexColors::hex("#1A1A1A");
    nameBackground.setAlphaF(0.6f);
    for (QWidget* background : {d->ui.titleLblBGView01, d->ui.titleLblBGView02})
        setLayer(background, Layer{nameBackground, 4, 1, HexColors::hex("#1A1A1A")});
    QColor faint(Qt::white);
    faint.setAlphaF(0.6f);
    for (const State::Row& row : d->rows) {
        row.typeNameLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 12));
        setTextColor(row.typeNameLbl, faint);
        row.titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
        setTextColor(row.titleLbl, Qt::white);
        setLayer(row.progress, Layer{HexColors::accentColor(), 0, 0, {}});
    }

    setLayer(d->ui.doneBtn, Layer{HexColors::accentColor(), 4, 0, {}});
    const QFont doneFont =
        UiFonts::ownOr(d->ui.doneBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setAttributedTitle(d->ui.doneBtn, AttributedString(platform::localized("Done"),
                                                       TextAttributes{.font = doneFont,
                                                                      .foregroundColor = QColor(Qt::white),
                                                                      .alignment = Qt::AlignHCenter}));
    connect(d->ui.doneBtn, &QPushButton::clicked, this, &AudioLinsterWindow::doneAction);
}

AudioLinsterWindow::~AudioLinsterWindow()
{
    stopMetering();
}

int AudioLinsterWindow::barWidthForLevel(float level)
{
    const float points = std::nearbyint(level * float(kFullBarWidth));
    const float steps = std::nearbyint(points / float(kBarStep));
    return int(std::clamp(steps * float(kBarStep), 0.0f, float(kFullBarWidth)));
}

int AudioLinsterWindow::panelHeightForCount(qsizetype count)
{
    const qsizetype rows = std::max<qsizetype>(count * kLinsterRowHeight, kLinsterRowHeight);
    return kLinsterChromeHeight + int(std::min<qsizetype>(rows, kLinsterMaxRowsHeight));
}

QRectF AudioLinsterWindow::frameOverWindow(const QRectF& windowFrame, const QRectF& visibleFrame,
                                           const QSizeF& size)
{
    // Bottom-left terms: QRectF's top() is the bottom edge, bottom() the top edge.
    const qreal x = windowFrame.center().x() - size.width() / 2;
    const qreal topAligned = windowFrame.bottom() - size.height();
    const qreal y = topAligned > visibleFrame.top() ? topAligned : windowFrame.top();
    return QRectF(QPointF(x, y), size);
}

void AudioLinsterWindow::setHander(std::function<void()> hander)
{
    d->hander = std::move(hander);
}

void AudioLinsterWindow::setAudiosInfo(const QList<AudioLinsterEntry>& entries)
{
    d->audiosInfo = entries;
    for (int row = 0; row < int(d->rows.size()) && row < entries.size(); ++row)
        fillRow(row, entries[row]);
    resize(width(), panelHeightForCount(entries.size()));
}

void AudioLinsterWindow::fillRow(int row, const AudioLinsterEntry& entry)
{
    State::Row& r = d->rows[size_t(row)];
    r.typeNameLbl->setText(entry.name);
    r.titleLbl->setText(entry.device ? entry.device->localizedName : QString());
    if (!r.linster) {
        r.linster = std::make_unique<AudioListener>();
        QPointer<AudioLinsterWindow> self(this);
        r.linster->setListener([self, row](const AudioSampleBuffer&, float level) {
            if (self)
                self->showLevel(row, level);
        });
    }
    r.linster->setDevices(entry.device ? QList<AudioCaptureDevice>{*entry.device}
                                       : QList<AudioCaptureDevice>{});
}

void AudioLinsterWindow::showLevel(int row, float level)
{
    QWidget* bar = d->rows[size_t(row)].progress;
    bar->resize(barWidthForLevel(level), bar->height());
}

QList<AudioLinsterEntry> AudioLinsterWindow::audiosInfo() const
{
    return d->audiosInfo;
}

void AudioLinsterWindow::showForView(QWidget* view)
{
    if (!view)
        return;
    if (AudioLinsterWindow* other = currentLinsterPanel(); other && other != this && other->isVisible())
        other->hidden();
    QWidget* parent = view->window();
    setWindowFrame(this, frameOverWindow(windowFrame(parent), visibleFrameOfScreen(view), QSizeF(size())));
    show();
    ChildWindows::addChildWindow(parent, this);
    currentLinsterPanel() = this;
}

void AudioLinsterWindow::stopMetering()
{
    for (State::Row& row : d->rows) {
        if (row.linster) {
            row.linster->stopListener();
            row.linster->setListener(nullptr);
            row.linster.reset();
        }
    }
}

void AudioLinsterWindow::hidden()
{
    d->audiosInfo.clear();
    stopMetering();
    d->hander = nullptr;
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
    d->hiding = true;
    hide();
    close();
    d->hiding = false;
    if (currentLinsterPanel() == this)
        currentLinsterPanel() = nullptr;
}

void AudioLinsterWindow::doneAction()
{
    if (d->hander) {
        const std::function<void()> hander = std::move(d->hander);
        d->hander = nullptr;
        hander();
    }
    hidden();
}

void AudioLinsterWindow::closeEvent(QCloseEvent* event)
{
    // The close box: the user's close, as "Done".
    if (!d->hiding)
        doneAction();
    QWidget::closeEvent(event);
}

void AudioLinsterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    d->titleBar->resize(width(), TitleBar::kHeight);
    // The rows below the title; those the height leaves no room for are cut off.
    d->ui.audioLinsterCV->setGeometry(0, kLinsterRowsTop, width(),
                                      std::max(0, height() - kLinsterChromeHeight));
    d->ui.doneBtn->move(d->ui.doneBtn->x(), height() - kLinsterDoneBottom - d->ui.doneBtn->height());
}

TitleBar* AudioLinsterWindow::titleBar() const
{
    return d->titleBar;
}
QPushButton* AudioLinsterWindow::doneBtn() const
{
    return d->ui.doneBtn;
}
QLabel* AudioLinsterWindow::typeNameLbl(int row) const
{
    return d->rows.at(size_t(row)).typeNameLbl;
}
QLabel* AudioLinsterWindow::titleLbl(int row) const
{
    return d->rows.at(size_t(row)).titleLbl;
}
QWidget* AudioLinsterWindow::progress(int row) const
{
    return d->rows.at(size_t(row)).progress;
}

} // namespace app
