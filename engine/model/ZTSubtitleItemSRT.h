#pragma once

#include "engine/model/ZTSubtitleItem.h"

namespace engine {

// An item of an SRT document: the first text line of a cue is `text`, the
// rest `subText`.
class ZTSubtitleItemSRT : public ZTSubtitleItem
{
};

} // namespace engine
