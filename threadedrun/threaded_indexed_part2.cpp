// The functions of part 2 of the indexed codes (see threaded_functions.h).
#include "threadedrun/threaded_functions.h"

namespace ferrox::threaded {

constexpr IndexedPart kIndexedPart2 = makeIndexedPart<2>();

}  // namespace ferrox::threaded
