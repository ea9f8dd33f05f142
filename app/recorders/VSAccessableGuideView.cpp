#include "app/recorders/VSAccessableGuideView.h"

#include "app/recorders/VSAccessableGuideModel.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"

#include <QLabel>
#include <QPointer>

namespace app {

namespace {
constexpr qreal kGuideTextHeight = 56;
constexpr qreal kGuideTextOverhang = 20;
} // namespace

VSAccessableGuideView::VSAccessableGuideView(QWidget* parent)
    : QWidget(parent), m_iv(new QLabel(this)), m_descLbl(new QLabel(this))
{
    m_iv->setScaledContents(true);
    m_descLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_descLbl->setWordWrap(true);
    m_descLbl->setFont(UiFonts::system(12));
}

void VSAccessableGuideView::setModel(std::shared_ptr<VSAccessableGuideModel> model)
{
    m_model = std::move(model);
    const QString text = m_model ? m_model->imageDesc() : QString();
    setAttributedStringValue(m_descLbl,
                             AttributedString(text, TextAttributes{
                                                        .font = UiFonts::system(12),
                                                        .foregroundColor = HexColors::hex("#fcfcfc"),
                                                        .alignment = Qt::AlignHCenter,
                                                        .lineSpacing = 2,
                                                    }));
    setIvSize(m_model ? m_model->ivSize() : QSizeF(0, 0));
    QPointer<VSAccessableGuideView> self(this);
    platform::Dispatch::async([self] {
        if (!self || !self->m_model)
            return;
        self->m_iv->setPixmap(
            UiImages::pixmap(self->m_model->imageName(), self->m_ivSize.toSize(), self->devicePixelRatioF()));
    });
}

void VSAccessableGuideView::setIvSize(const QSizeF& size)
{
    m_ivSize = size;
    layoutPage();
}

void VSAccessableGuideView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void VSAccessableGuideView::layoutPage()
{
    const qreal left = (width() - m_ivSize.width()) / 2;
    const qreal top = m_model ? m_model->ivTopMargin() : 0;
    m_iv->setGeometry(QRectF(QPointF(left, top), m_ivSize).toRect());
    m_descLbl->setGeometry(QRectF(left - kGuideTextOverhang, height() - kGuideTextHeight,
                                  m_ivSize.width() + 2 * kGuideTextOverhang, kGuideTextHeight)
                               .toRect());
}

} // namespace app
