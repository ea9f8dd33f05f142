#include "app/converter/ConverterLogging.h"

namespace app {

Q_LOGGING_CATEGORY(lcConverter, "vd.converter")

} // namespace app
