#include "app/converter/ConverterHandOffs.h"

namespace app {

ConverterHandOffs& ConverterHandOffs::shared()
{
    static ConverterHandOffs handOffs;
    return handOffs;
}

} // namespace app
