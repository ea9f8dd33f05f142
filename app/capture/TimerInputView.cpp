#include "app/capture/TimerInputView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace app {

namespace {

// The number a field's text begins with; text that does not begin with one
// reads as 0.
int leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    return text.mid(start, i - start).toInt();
}

QString twoDigits(qint64 value)
{
    return QString::asprintf("%02lld", value);
}

} // namespace

TimerInputView::TimerInputView(QWidget* parent)
    : QWidget(parent), m_hourTF(new QLineEdit(this)), m_minTF(new QLineEdit(this)),
      m_secTF(new QLineEdit(this)), m_upBtn(new QPushButton(QStringLiteral("▲"), this)),
      m_downloadBtn(new QPushButton(QStringLiteral("▼"), this))
{
    setObjectName(QStringLiteral("TimerInputView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#TimerInputView { background: #29272E; border: 1px solid #1A1A1A; "
                                 "border-radius: 4px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (QLineEdit* field : {m_hourTF, m_minTF, m_secTF}) {
        field->setText(QStringLiteral("00"));
        field->setFixedWidth(28);
        field->setAlignment(Qt::AlignCenter);
        field->setFrame(false);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this] { textDidChange(); });
        row->addWidget(field);
        if (field != m_secTF)
            row->addWidget(new QLabel(QStringLiteral(":"), this));
    }
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(0);
    buttons->addWidget(m_upBtn);
    buttons->addWidget(m_downloadBtn);
    row->addLayout(buttons);
    connect(m_upBtn, &QPushButton::clicked, this, [this] { upAction(); });
    connect(m_downloadBtn, &QPushButton::clicked, this, [this] { downAction(); });
}

void TimerInputView::setSeconds(qint64 value)
{
    if (value == -1 || value == std::numeric_limits<qint64>::max())
        value = 0;
    m_hourTF->setText(twoDigits(value / 3600));
    m_minTF->setText(twoDigits(value % 3600 / 60));
    m_secTF->setText(twoDigits(value % 60));
}

qint64 TimerInputView::seconds() const
{
    return qint64(leadingNumber(m_hourTF->text())) * 3600 + qint64(leadingNumber(m_minTF->text())) * 60 +
           leadingNumber(m_secTF->text());
}

QLineEdit* TimerInputView::activeField() const
{
    for (QLineEdit* field : {m_hourTF, m_minTF, m_secTF}) {
        if (field == m_selectedTF || field->hasFocus())
            return field;
    }
    return nullptr;
}

void TimerInputView::step(int delta)
{
    QLineEdit* field = activeField();
    if (!field)
        return;
    const int ceiling = field == m_hourTF ? 23 : 59;
    const int value = leadingNumber(field->text());
    field->setText(twoDigits(delta > 0 ? std::min(value + 1, ceiling) : std::max(value - 1, 0)));
}

void TimerInputView::upAction()
{
    step(+1);
}

void TimerInputView::downAction()
{
    step(-1);
}

bool TimerInputView::textShouldBeginEditing(QLineEdit* field)
{
    m_selectedTF = field;
    field->selectAll();
    return true;
}

void TimerInputView::textDidChange()
{
    QLineEdit* field = m_selectedTF;
    if (!field)
        return;
    if (field->text().size() >= 3)
        field->setText(field->text().left(2));
    const int value = leadingNumber(field->text());
    if ((field == m_minTF || field == m_secTF) && value >= 60)
        field->setText(QStringLiteral("59"));
    if (field == m_hourTF && value >= 24)
        field->setText(QStringLiteral("23"));
}

bool TimerInputView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            textShouldBeginEditing(field);
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
