// A relaunched copy cannot delete itself while it runs; when it ends it asks the system to delete
// its file at the next start. Failures are silent: the copy then stays in the temporary folder.
#pragma once

#include <string>

// Records the deletion of the running executable at the next system start, and then of its
// folder when that is the private folder the relaunch made in the temporary folder.
void ScheduleSelfRemoval();
