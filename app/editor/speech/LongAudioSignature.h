#pragma once

#include "app/editor/speech/SpeechRequest.h"

#include <QString>

namespace app {

// How the long-audio service recognises its callers and the pieces of an
// upload. Stateless and thread-safe.
class LongAudioSignature
{
public:
    static inline const QString kAppIDField = QStringLiteral("app_id");
    static inline const QString kTimeStampField = QStringLiteral("ts");
    static inline const QString kSignatureField = QStringLiteral("signa");

    // Base64 of HMAC-SHA1, keyed with `apiKey`, over the MD5 digits of the
    // application id followed by the time stamp in whole seconds.
    static QString signaStringWithAppID(const QString& appID, double ts, const QString& apiKey);
    // The ten-letter id of slice `index`: base 26 in the letters a to z,
    // "aaaaaaaaaa" for 0, wrapping round after "zzzzzzzzzz".
    static QString sliceIdForIndex(quint64 index);

    // `fields` followed by the application id, the time stamp `now` (seconds
    // since 1970) and the signature of both, the way every request of the
    // service ends.
    static SpeechRequest::Fields signedFields(SpeechRequest::Fields fields, const QString& appID,
                                              const QString& secretKey, double now);
};

} // namespace app
