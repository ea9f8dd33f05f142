#include "app/editor/EditorSourceKinds.h"

#include "engine/model/QVSourceParameter.h"

#include <QVariantMap>

namespace app {

bool EditorSourceKinds::isMainClip(const engine::QVSource& source)
{
    return source.sourceType() == engine::QVSource::VideoSource ||
           isImageOfSubType(source, engine::QVSource::ClipSubType);
}

QString EditorSourceKinds::imageCustomType(const engine::QVSource& source)
{
    if (source.sourceType() != engine::QVSource::ImageSource || !source.parameter())
        return {};
    return source.parameter()->customParameter().toMap().value(kImageCustomTypeKey).toString();
}

} // namespace app
