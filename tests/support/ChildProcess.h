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

// Ends a process the test started: asks it to stop, and kills it when it does not.
inline void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace pellorin::test
