// Whether a duplicate query of a store recomputes the candidate's duplicate hash first (as it
// does by default) or takes it as it is, because the caller has just computed it from the same
// values (a candidate is tested against several stores in turn).
#pragma once

namespace vantorel {

enum class CandidateHash { Recompute, Current };

}  // namespace vantorel
