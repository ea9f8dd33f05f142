#include "app/capture/CaptureAudioLogging.h"

Q_LOGGING_CATEGORY(lcCaptureAudio, "vd.capture.audio")
