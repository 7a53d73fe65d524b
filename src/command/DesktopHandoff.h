#pragma once

namespace orvik {

// Everything but the short commands runs in `orvik-desktop`, the program with the toolkit, so
// that `orvik filter` and a warm `orvik query` load none of it. The hand-off replaces this
// process (same id, same arguments, same environment); it returns only when it failed, with the
// exit status to end with after a one-line message on stderr.
int handOffToDesktop(char** argv);

}  // namespace orvik
