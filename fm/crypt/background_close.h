// Handles closed on a helper thread. The last close of a file whose name is
// gone gives its blocks back to the file system, and one that discards freed
// blocks at once waits for the disk right there: a tenth of a second and more
// for a file of a few hundred megabytes. Nothing waits on that but the free
// space, so a job can hand such a handle over and go on.
#pragma once

namespace wyn {

// Takes over fd and closes it soon on the helper thread (at once where no
// thread can be had). The program waits for the helper at exit.
void CloseInBackground(int fd);

}  // namespace wyn
