// The functions of part 1 of the indexed codes (see threaded_functions.h).
#include "threadedrun/threaded_functions.h"

namespace ferrox::threaded {

constexpr IndexedPart kIndexedPart1 = makeIndexedPart<1>();

}  // namespace ferrox::threaded
