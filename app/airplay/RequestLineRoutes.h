#pragma once

#include <QLatin1StringView>
#include <QString>

#include <cstddef>

namespace app {

// One row of a request-line table: the text to look for and where a line
// holding it goes.
template <typename Route>
struct RequestLineRow
{
    QLatin1StringView text;
    Route route;
};

// The route of the first row whose text occurs in `requestLine`,
// case-sensitively and anywhere in the line; `otherwise` when none does.
// The peers' requests are told apart this loosely, so the rows' order is
// what decides.
template <typename Route, std::size_t N>
Route routeForRequestLine(const QString& requestLine, const RequestLineRow<Route> (&rows)[N], Route otherwise)
{
    for (const RequestLineRow<Route>& row : rows) {
        if (requestLine.contains(row.text))
            return row.route;
    }
    return otherwise;
}

} // namespace app
