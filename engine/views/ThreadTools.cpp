#include "engine/views/ThreadTools.h"

#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Dispatch.h"

namespace engine {

void ThreadTools::runInMainThread(Block block)
{
    QVVideoGeneral::mainTheadHandler(std::move(block));
}

void ThreadTools::syncInMainThread(Block block)
{
    QVVideoGeneral::syncMainTheadHandler(std::move(block));
}

void ThreadTools::asyncInMainThread(Block block)
{
    if (block)
        platform::Dispatch::main()->async(std::move(block));
}

void ThreadTools::syncInGlobalThread(Block block)
{
    if (block)
        platform::Dispatch::global()->sync(std::move(block));
}

void ThreadTools::asyncInGlobalThread(Block block)
{
    if (block)
        platform::Dispatch::global()->async(std::move(block));
}

} // namespace engine
