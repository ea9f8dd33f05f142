#pragma once

#include "engine/decode/QVPlayerItem.h"
#include "engine/model/SourcePlayerItem.h"

namespace vdtest {

// While it lives, the engine's sources play through the decoding module's
// items, as the program sets up at launch; then the probing items return.
// For test programs that link the decoding module.
class DecodedPlayerItems
{
public:
    DecodedPlayerItems()
    {
        engine::SourcePlayerItem::setFactory([](const QString& path) -> engine::SourcePlayerItemPtr {
            return engine::QVPlayerItem::create(path);
        });
        engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
    }
    ~DecodedPlayerItems()
    {
        engine::SourcePlayerItem::setFactory({});
        engine::SourcePlayerItem::setBaseInfoProvider({});
    }
    DecodedPlayerItems(const DecodedPlayerItems&) = delete;
    DecodedPlayerItems& operator=(const DecodedPlayerItems&) = delete;
};

} // namespace vdtest
