#pragma once

// Child processes of a test that must not outlive it, even when it crashes or is killed.

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace pellorin::test {

// Makes `process`, once started, receive SIGTERM when the test program ends.
inline void endWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace pellorin::test
