#include "platform/audio/AudioLogging.h"

Q_LOGGING_CATEGORY(lcAudio, "vd.audio")
