#pragma once
// Internal to the list control (not part of its API): the clock the type-ahead reads to tell a
// pause between letters from a run of them. A test sets its own, so that a pause passes without
// being waited for.

#include <chrono>

namespace grouplist {

using TypeAheadClock = std::chrono::steady_clock::time_point (*)();
// The clock every control's type-ahead reads from now on; nullptr brings back the steady clock.
void setTypeAheadClock(TypeAheadClock clock);

} // namespace grouplist
