#include "app/audio/AudioLogging.h"

namespace app {

Q_LOGGING_CATEGORY(lcAudio, "vd.audio")

} // namespace app
