#include "engine/model/QVKeyFramesTailor.h"

#include "engine/model/GeometryStrings.h"

namespace engine {

namespace {
const QString kTailorKey = QStringLiteral("tailor");
}

QVKeyFramesTailor::QVKeyFramesTailor(const QVariantMap& info)
    : m_tailor(rectValue(info.value(kTailorKey).toString()))
{}

QVariantMap QVKeyFramesTailor::keyFramesTailorInfo() const
{
    return {{kTailorKey, stringFromRect(m_tailor)}};
}

std::shared_ptr<QVKeyFramesTailor> QVKeyFramesTailor::copy() const
{
    return std::make_shared<QVKeyFramesTailor>(*this);
}

} // namespace engine
