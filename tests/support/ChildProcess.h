// ChildProcess: a program started by a test, its exit and what it wrote, waited on with deadlines.
#pragma once

#include "TemporaryFolder.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace kimbo::test {

class ChildProcess
{
public:
    // Starts `arguments[0]` (a path) with the arguments in `folder`, with this process's
    // environment changed by `environment`: "NAME=value" sets, "NAME" alone removes. Its
    // standard output and error go to files of its own. Throws std::runtime_error when it
    // cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const std::string& folder,
                 const std::vector<std::string>& environment = {});
    // Kills a program still running and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether it still runs (an ended program is reaped here).
    bool running();
    // Waits until it ends; false when it still runs after `milliseconds`.
    bool waitForExit(int milliseconds);
    // How it ended: its exit status, or -1 when a signal ended it (signal() tells which).
    int exitCode() const { return m_exitCode; }
    int signal() const { return m_signal; }

    void terminate();
    void kill();

    std::string standardOutput() const;
    std::string standardError() const;
    // How it stands, for a failure's message: "still runs" or how it ended, and its stderr.
    std::string describe();

private:
    TemporaryFolder m_files;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
    int m_signal = 0;
};

// Runs a command to its end (at most `milliseconds`) and gives its standard output; empty
// when it did not end in time.
std::string runCommand(const std::vector<std::string>& arguments, int milliseconds = 20000);

} // namespace kimbo::test
