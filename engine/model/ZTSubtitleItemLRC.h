#pragma once

#include "engine/model/ZTSubtitleItem.h"

namespace engine {

// An item of a lyric (LRC) document: one timed line of text.
class ZTSubtitleItemLRC : public ZTSubtitleItem
{
};

} // namespace engine
