#pragma once

namespace engine {

// Which kinds of overlay the editor's preview leaves out for the moment:
// text, stickers, music and voice recordings. Not saved.
struct QVPreviewLayerConfig
{
    bool isTextInvisible = false;
    bool isStickerInvisible = false;
    bool isMusicInvisible = false;
    bool isRecordInvisible = false;
};

} // namespace engine
