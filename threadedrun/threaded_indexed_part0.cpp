// The functions of part 0 of the indexed codes (see threaded_functions.h).
#include "threadedrun/threaded_functions.h"

namespace ferrox::threaded {

constexpr IndexedPart kIndexedPart0 = makeIndexedPart<0>();

}  // namespace ferrox::threaded
