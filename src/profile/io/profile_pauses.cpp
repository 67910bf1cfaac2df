/*
 * Holds the one process-wide set of pauses, created on first use.
 */
#include "profile/io/profile_pauses.h"

namespace zorvan {

ProfilePauses& Pauses()
{
    static ProfilePauses pauses;
    return pauses;
}

}  // namespace zorvan
