#include "engine/export/FFMpegCommand.h"
