#include "app/airplay/ControlRoute.h"

#include "app/airplay/RequestLineRoutes.h"

namespace app {

ControlRoute controlRouteForRequestLine(const QString& requestLine)
{
    static constexpr RequestLineRow<ControlRoute> kRows[] = {
        {QLatin1StringView("OPTIONS"), ControlRoute::Options},
        {QLatin1StringView("pair-setup"), ControlRoute::PairSetup},
        {QLatin1StringView("pair-verify"), ControlRoute::PairVerify},
        {QLatin1StringView("GET /info RTSP/1.0"), ControlRoute::Info},
        {QLatin1StringView(" v"), ControlRoute::KeepAlive},
        {QLatin1StringView("feedback"), ControlRoute::Feedback},
    };
    return routeForRequestLine(requestLine, kRows, ControlRoute::Session);
}

} // namespace app
