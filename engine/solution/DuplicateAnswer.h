// Which equal solution a duplicate query of a store answers: the first one in the store's order
// (the callers that use the solution found), or any one of them (the callers that only ask
// whether there is one). Both answer none exactly when there is none, and both raise exactly
// where the first-in-order query raises; an answer of any one lets a query stop at the first
// equal solution it meets, in whatever order its index reads them.
#pragma once

namespace vantorel {

enum class DuplicateAnswer { First, Any };

}  // namespace vantorel
