#include "engine/model/SourceIdentity.h"

#include <QUuid>

namespace engine {

QString newSourceID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace engine
