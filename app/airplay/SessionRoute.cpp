#include "app/airplay/SessionRoute.h"

#include "app/airplay/RequestLineRoutes.h"

namespace app {

SessionRoute sessionRouteForRequestLine(const QString& requestLine)
{
    static constexpr RequestLineRow<SessionRoute> kRows[] = {
        {QLatin1StringView("SETUP"), SessionRoute::Setup},
        {QLatin1StringView("GET_PARAMETER"), SessionRoute::GetParameter},
        {QLatin1StringView("RECORD"), SessionRoute::Record},
        {QLatin1StringView("play"), SessionRoute::Play},
        {QLatin1StringView("reverse"), SessionRoute::Reverse},
        {QLatin1StringView("photo"), SessionRoute::Photo},
        {QLatin1StringView("SET_PARAMETER"), SessionRoute::SetParameter},
        {QLatin1StringView("ANNOUNCE"), SessionRoute::Announce},
        {QLatin1StringView("TEARDOWN"), SessionRoute::Teardown},
        {QLatin1StringView("FLUSH"), SessionRoute::Flush},
        {QLatin1StringView("setProperty"), SessionRoute::SetProperty},
        {QLatin1StringView("getProperty"), SessionRoute::GetProperty},
    };
    return routeForRequestLine(requestLine, kRows, SessionRoute::Other);
}

} // namespace app
