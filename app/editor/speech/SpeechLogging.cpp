#include "app/editor/speech/SpeechLogging.h"

namespace app {

Q_LOGGING_CATEGORY(lcSpeech, "vd.editor.speech")

} // namespace app
