#include "engine/model/ZTSubtitleASSAegisubProjectGarbage.h"

#include "engine/model/AssFieldReading.h"
#include "engine/model/TextEncodingDetection.h"
#include "platform/foundation/StoredValues.h"

#include <QStringList>

namespace engine {

std::shared_ptr<ZTSubtitleASSAegisubProjectGarbage>
ZTSubtitleASSAegisubProjectGarbage::apgWithString(const QString& text)
{
    auto garbage = std::make_shared<ZTSubtitleASSAegisubProjectGarbage>();
    for (const QString& line : splitLines(text)) {
        if (const auto value = assHeaderValue(line, u"Scroll Position"))
            garbage->m_scrollPosition = platform::integerValue(*value);
        else if (const auto value = assHeaderValue(line, u"Active Line"))
            garbage->m_activeLine = platform::integerValue(*value);
    }
    return garbage;
}

QString ZTSubtitleASSAegisubProjectGarbage::description() const
{
    return QStringLiteral("[Aegisub Project Garbage]\r\nScroll Position: %1\r\nActive Line: %2\r\n\r\n")
        .arg(m_scrollPosition)
        .arg(m_activeLine);
}

} // namespace engine
