#include "app/editor/panels/TextEditInfoView.h"

namespace app {

TextEditInfoView::TextEditInfoView(QWidget* parent) : QWidget(parent), m_textColorBtn(new QPushButton(this))
{
    m_textColorBtn->setObjectName(QStringLiteral("textColorBtn"));
}

} // namespace app
