/*
 * Returns one process-wide mutex, built on first call, for every caller.
 */
#include "vesmerapi/channel/TransformLock.h"

std::mutex& GetTransformLock()
{
    static std::mutex Lock;
    return Lock;
}
