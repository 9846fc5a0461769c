/*
 * Maps the player page's words to StreamPhase values through one fixed table, so a new phase needs
 * its row here.
 */
#include "platform/web/StreamState.h"

#include <utility>

namespace platform {

std::optional<StreamPhase> streamPhaseFrom(QStringView word)
{
    // The views stay valid because they point at string literals, which live as long as the
    // program.
    static const std::pair<QStringView, StreamPhase> words[] = {
        {u"connecting", StreamPhase::Connecting}, {u"playing", StreamPhase::Playing},
        {u"buffering", StreamPhase::Buffering},   {u"retrying", StreamPhase::Retrying},
        {u"failed", StreamPhase::Failed},         {u"refused", StreamPhase::Refused},
        {u"stopped", StreamPhase::Stopped},
    };
    // Matching is exact and case-sensitive: "Playing" or an empty word matches no row.
    for (const auto& [w, phase] : words)
        if (w == word)
            return phase;
    return std::nullopt;
}

} // namespace platform
