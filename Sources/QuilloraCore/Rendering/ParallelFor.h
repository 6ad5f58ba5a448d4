#pragma once

#include <functional>

namespace quillora {

// Splits [0, count) into chunks of about `grain` items and runs body(begin, end) for each, on the
// calling thread and a pool of rendering threads, returning once every chunk has finished. The
// caller works through the chunks too, so nested or concurrent calls never deadlock: at worst the
// caller does all the work itself.
void parallelFor(int count, int grain, const std::function<void(int begin, int end)>& body);

} // namespace quillora
