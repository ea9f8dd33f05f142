#include "app/editor/panels/TextEditInfoView.h"

namespace app {

TextEditInfoView::TextEditInfoView(QWidget* parent) : QWidget(parent), m_textColorBtn(new QPushButton(this))
{
    m_textColorBtn->setObjectName(QStringLiteral("textColorBtn"));
    // Its look comes with the panel's other controls; until then the panel
    // shows nothing of it.
    m_textColorBtn->hide();
}

} // namespace app
