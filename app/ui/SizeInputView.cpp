#include "app/ui/SizeInputView.h"

#include "ui_SizeInputView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QRegularExpression>

namespace app {

SizeInputView::SizeInputView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SizeInputView>())
{
    ui->setupUi(this);
    layoutContent();
    setLayer(ui->contentCV, Layer{HexColors::hex("#29272E"), 4, 1, HexColors::hex("#1A1A1A")});

    ui->inputTF->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    setLayer(ui->inputTF, Layer{});
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->inputTF, text);
    ui->ascBtn->setIcon(UiImages::icon(QStringLiteral("size_increase")));
    ui->decBtn->setIcon(UiImages::icon(QStringLiteral("size_decrease")));
    for (QPushButton* button : {ui->ascBtn, ui->decBtn}) {
        button->setIconSize(button->size());
        setLayer(button, Layer{});
        button->setCursor(Qt::PointingHandCursor);
    }
    connect(ui->ascBtn, &QPushButton::clicked, this, &SizeInputView::ascAction);
    connect(ui->decBtn, &QPushButton::clicked, this, &SizeInputView::decAction);
    connect(ui->inputTF, &QLineEdit::editingFinished, this, &SizeInputView::endEditing);
}

SizeInputView::~SizeInputView() = default;

qint32 SizeInputView::decreasedSize(qint32 size, float scale)
{
    return qint32(std::max(scale * 20.0f, float(size - 1)));
}

qint32 SizeInputView::intValueOf(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return match.captured(1).startsWith(QLatin1Char('-')) ? INT32_MIN : INT32_MAX;
    return qint32(std::clamp<qlonglong>(value, INT32_MIN, INT32_MAX));
}

void SizeInputView::setSize(qint32 size)
{
    m_size = size;
    ui->inputTF->setText(QString::number(size));
}

void SizeInputView::setAddEnable(bool enable)
{
    m_addEnable = enable;
    ui->ascBtn->setEnabled(enable);
    setAlphaValue(ui->ascBtn, enable ? 1.0 : 0.5);
}

void SizeInputView::setDecEnable(bool enable)
{
    m_decEnable = enable;
    ui->decBtn->setEnabled(enable);
    setAlphaValue(ui->decBtn, enable ? 1.0 : 0.5);
}

void SizeInputView::report(qint32 size)
{
    if (m_hander)
        m_hander(this, size);
}

void SizeInputView::ascAction()
{
    report(m_size == INT32_MAX ? m_size : m_size + 1);
}

void SizeInputView::decAction()
{
    report(decreasedSize(m_size, m_scale));
}

void SizeInputView::endEditing()
{
    setSize(intValueOf(ui->inputTF->text()));
    report(m_size);
}

void SizeInputView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void SizeInputView::layoutContent()
{
    // The field takes the width; the two buttons stack at the right edge.
    ui->contentCV->setGeometry(rect());
    const int buttonX = width() - ui->ascBtn->width() - 4;
    const int middle = height() / 2;
    ui->ascBtn->move(buttonX, middle - ui->ascBtn->height());
    ui->decBtn->move(buttonX, middle);
    ui->inputTF->setGeometry(6, 2, std::max(0, buttonX - 8), height() - 4);
}

QWidget* SizeInputView::contentCV() const
{
    return ui->contentCV;
}
QLineEdit* SizeInputView::inputTF() const
{
    return ui->inputTF;
}
QPushButton* SizeInputView::ascBtn() const
{
    return ui->ascBtn;
}
QPushButton* SizeInputView::decBtn() const
{
    return ui->decBtn;
}

} // namespace app
