// The transform library's planner and allocator keep global state: everything but its
// execute calls, from any part of the receiver library, goes through this one lock.
#pragma once

#include <mutex>

std::mutex& GetTransformLock();
