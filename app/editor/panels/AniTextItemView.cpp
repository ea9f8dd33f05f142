#include "app/editor/panels/AniTextItemView.h"

#include "ui_AniTextItemView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"

#include <QEnterEvent>

namespace app {

namespace {

// The entrance covers 80 % of its way in the first 0.16 s and the rest by
// 0.4 s; the sample fades out over the loop's last 0.4 s.
constexpr double kFastPart = 0.16;
constexpr double kSlideEnd = 0.4;
constexpr double kFastShare = 0.8;
constexpr double kFadeLength = 0.4;

double alphaAt(double time)
{
    const double left = AniTextItemView::kLoopLength - time;
    return left < kFadeLength ? left : 1.0;
}

struct Look
{
    QColor name;
    QColor text;
    QColor border;
    QColor background;
};

Look lookFor(bool selected)
{
    if (selected) {
        const QColor accent = HexColors::hex("#3B99FC");
        QColor tint = accent;
        tint.setAlphaF(0.1);
        return {accent, accent, accent, tint};
    }
    return {QColor(255, 255, 255, 222), QColor(255, 255, 255, 153), QColor(255, 255, 255, 77),
            QColor(255, 255, 255, 13)};
}

} // namespace

std::optional<AniTextItemView::Frame> AniTextItemView::frameAt(int type, double time, const QSizeF& border,
                                                               const QSizeF& label, double currentX)
{
    const double cx = (border.width() - label.width()) * 0.5;
    if (type == 2) {
        if (time > kLoopLength)
            return std::nullopt;
        const double distance = border.width() - cx;
        if (time <= kFastPart)
            return Frame{cx + distance - time * (kFastShare * distance / kFastPart), 1.0};
        if (time <= kSlideEnd)
            return Frame{cx + distance - kFastShare * distance -
                             (time - kFastPart) * ((1 - kFastShare) * distance / (kSlideEnd - kFastPart)),
                         1.0};
        return Frame{cx, alphaAt(time)};
    }
    if (time >= kLoopLength)
        return std::nullopt;
    const double distance = label.width() + cx;
    if (time <= kFastPart)
        return Frame{cx - distance + time * (kFastShare * distance / kFastPart), 1.0};
    if (time <= kSlideEnd)
        return Frame{cx - distance + kFastShare * distance +
                         (time - kFastPart) * ((1 - kFastShare) * distance / (kSlideEnd - kFastPart)),
                     1.0};
    return Frame{currentX, alphaAt(time)};
}

AniTextItemView::AniTextItemView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AniTextItemView>())
{
    ui->setupUi(this);
    setLayer(ui->selectBtn, Layer{QColor(Qt::transparent)});
    ui->selectBtn->setCursor(Qt::PointingHandCursor);
    QFont sample = ui->textLabel->font();
    sample.setPixelSize(15);
    sample.setBold(true);
    ui->textLabel->setFont(sample);
    QFont name = ui->nameLabel->font();
    name.setPixelSize(12);
    ui->nameLabel->setFont(name);
    // The sample slides in from outside the frame, which cuts it off.
    ui->borderView->setAttribute(Qt::WA_StyledBackground);
    setIsSeleted(false);
    m_timer.setInterval(int(kTickInterval * 1000));
    connect(&m_timer, &QTimer::timeout, this, &AniTextItemView::timerAction);
    connect(ui->selectBtn, &QPushButton::clicked, this, &AniTextItemView::selectBtnClick);
}

AniTextItemView::~AniTextItemView() = default;

void AniTextItemView::setInfoDict(const QVariantMap& info)
{
    m_infoDict = info;
    ui->nameLabel->setText(info.value(QStringLiteral("name")).toString());
    setAnimationType(info.value(QStringLiteral("textType")).toInt());
}

void AniTextItemView::setIsSeleted(bool selected)
{
    m_isSeleted = selected;
    const Look look = lookFor(selected);
    setTextColor(ui->nameLabel, look.name);
    setTextColor(ui->textLabel, look.text);
    setLayer(ui->borderView, Layer{look.background, 4, 1, look.border});
}

void AniTextItemView::setIsHighlight(bool highlight)
{
    m_isHighlight = highlight;
    Layer layer = layerOf(ui->borderView);
    layer.borderWidth = 1;
    layer.borderColor = lookFor(m_isSeleted).border;
    setLayer(ui->borderView, layer);
}

void AniTextItemView::selectBtnClick()
{
    if (m_handle)
        m_handle(this, m_animationType);
}

void AniTextItemView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_animationType == 0)
        return;
    startTimer();
    setIsHighlight(true);
}

void AniTextItemView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_animationType == 0)
        return;
    stopTimer();
    setIsHighlight(false);
    centreSample();
}

void AniTextItemView::startTimer()
{
    m_currentTime = 0;
    m_timer.stop();
    m_timer.start();
}

void AniTextItemView::stopTimer()
{
    m_timer.stop();
    updateView();
}

void AniTextItemView::timerAction()
{
    m_currentTime += kTickInterval;
    if (m_currentTime > kLoopLength)
        m_currentTime = 0;
    updateView();
}

void AniTextItemView::updateView()
{
    QLabel* label = ui->textLabel;
    const std::optional<Frame> frame =
        frameAt(m_animationType, m_currentTime, borderSize(), labelSize(), label->x());
    if (!frame)
        return;
    const double cy = (borderSize().height() - labelSize().height()) * 0.5;
    label->move(qRound(frame->x), qRound(cy));
    setAlphaValue(label, frame->alpha);
}

QSizeF AniTextItemView::borderSize() const
{
    return ui->borderView->size();
}

QSizeF AniTextItemView::labelSize() const
{
    return ui->textLabel->size();
}

void AniTextItemView::centreSample()
{
    const QSizeF border = borderSize();
    const QSizeF label = labelSize();
    ui->textLabel->move(qRound((border.width() - label.width()) * 0.5), qRound((border.height() - label.height()) * 0.5));
    setAlphaValue(ui->textLabel, 1.0);
}

QWidget* AniTextItemView::borderView() const
{
    return ui->borderView;
}

QLabel* AniTextItemView::textLabel() const
{
    return ui->textLabel;
}

QLabel* AniTextItemView::nameLabel() const
{
    return ui->nameLabel;
}

QPushButton* AniTextItemView::selectBtn() const
{
    return ui->selectBtn;
}

} // namespace app
