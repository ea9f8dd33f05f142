#include "app/airplay/ControlRoute.h"

namespace app {

ControlRoute controlRouteForRequestLine(const QString& requestLine)
{
    struct Row
    {
        QLatin1StringView text;
        ControlRoute route;
    };
    static constexpr Row kRows[] = {
        {QLatin1StringView("OPTIONS"), ControlRoute::Options},
        {QLatin1StringView("pair-setup"), ControlRoute::PairSetup},
        {QLatin1StringView("pair-verify"), ControlRoute::PairVerify},
        {QLatin1StringView("GET /info RTSP/1.0"), ControlRoute::Info},
        {QLatin1StringView(" v"), ControlRoute::KeepAlive},
        {QLatin1StringView("feedback"), ControlRoute::Feedback},
    };
    for (const Row& row : kRows) {
        if (requestLine.contains(row.text))
            return row.route;
    }
    return ControlRoute::Session;
}

} // namespace app
