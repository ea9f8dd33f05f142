#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace app {

// The parameters of a request line's query ("POST /rate?value=1.000000"):
// none for no text, for text without exactly one "?" or with nothing after
// it; otherwise every "name=value" piece between "&"s (pieces without
// exactly one "=" are skipped; a later name replaces an earlier one),
// possibly none at all.
std::optional<QMap<QString, QString>> dictionaryWithUrlString(const QString& text);

} // namespace app
