#include "app/home/ViewController.h"

namespace app {

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() = default;

void ViewController::setRecodeType(int type)
{
    if (type == m_recodeType)
        return;
    m_recodeType = type;
    emit recodeTypeChanged(type);
}

} // namespace app
