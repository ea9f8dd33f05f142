#include "inkpane/ShapeTypes.h"

namespace inkpane {

RecognitionHistory& recognitionHistory()
{
    static RecognitionHistory history;
    return history;
}

} // namespace inkpane
