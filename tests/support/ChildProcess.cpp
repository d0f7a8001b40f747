// ChildProcess: a program started by a test.
#include "ChildProcess.h"

#include "TestSongs.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program by fork and execve with its output sent to files, then follows it by polling.
// running() is the one place that reaps the child and records its exit status or signal; waiting,
// signalling, describing and the destructor all go through it. So exitCode() and signal() tell the
// outcome only after running() or waitForExit() has seen the end.
extern char** environ;

namespace kimbo::test {

namespace {

// This process's environment with the changes applied, as execve takes it.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    // Keyed by name, so a change replaces the inherited value and does not add a second entry.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splits at the first "=", as a value may contain more of them.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const std::string& change : changes) {
        const auto equals = change.find('=');
        if (equals == std::string::npos)
            variables.erase(change);
        else
            variables[change.substr(0, equals)] = change.substr(equals + 1);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the given strings, which must stay alive and unchanged until execve. The
// null at the end is how execve finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& folder,
                           const std::vector<std::string>& environment)
{
    // Everything the child needs is made before the fork: after it only system calls run.
    std::vector<std::string> args = arguments;
    std::vector<std::string> env = environmentWith(environment);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);
    const std::string out = m_files.filePath("stdout");
    const std::string err = m_files.filePath("stderr");
    // O_CLOEXEC closes these descriptors in the child at execve; the copies dup2 makes at 0, 1 and
    // 2 do not carry the flag and stay open.
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Standard input is at its end at once, so the child cannot hang waiting for input.
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (outFd < 0 || errFd < 0 || nullFd < 0)
        throw std::runtime_error("cannot open the output files of " + arguments.at(0));
    m_pid = fork();
    if (m_pid == 0) {
        // The folder changes before execve, so a relative program path is looked up from there.
        if (chdir(folder.c_str()) != 0 || dup2(nullFd, 0) < 0 || dup2(outFd, 1) < 0
            || dup2(errFd, 2) < 0)
            _exit(126);
        // Returns only on failure, so a program that cannot be executed shows up as exit status
        // 127 and not as an exception. _exit leaves the parent's buffered output and exit handlers
        // alone.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
    close(nullFd);
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + arguments.at(0) + ": " + std::strerror(errno));
}

ChildProcess::~ChildProcess()
{
    if (running()) {
        kill();
        waitForExit(10000);
    }
}

bool ChildProcess::running()
{
    // Once reaped, the process number may be given to another process, so it must not be waited on
    // or signalled again.
    if (m_ended || m_pid <= 0)
        return false;
    int status = 0;
    const pid_t got = waitpid(m_pid, &status, WNOHANG);
    if (got == 0)
        return true;
    // Also set when waitpid fails; the exit code then stays -1 and the signal 0.
    m_ended = true;
    if (got == m_pid && WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else if (got == m_pid && WIFSIGNALED(status))
        m_signal = WTERMSIG(status);
    return false;
}

bool ChildProcess::waitForExit(int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (running()) {
        // Checked after running(), so even a wait of 0 milliseconds notices a program that has
        // already ended.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::terminate()
{
    if (running())
        ::kill(m_pid, SIGTERM);
}

void ChildProcess::kill()
{
    // The "::" is needed because the member function hides the system call of the same name.
    if (running())
        ::kill(m_pid, SIGKILL);
}

std::string ChildProcess::standardOutput() const
{
    return ReadFileBytes(m_files.filePath("stdout"));
}

std::string ChildProcess::standardError() const
{
    return ReadFileBytes(m_files.filePath("stderr"));
}

std::string ChildProcess::describe()
{
    std::string state;
    if (running())
        state = "the program still runs";
    else if (m_signal != 0)
        state = "the program was ended by signal " + std::to_string(m_signal);
    else
        state = "the program ended with status " + std::to_string(m_exitCode);
    return state + "; its stderr: " + standardError();
}

std::string runCommand(const std::vector<std::string>& arguments, int milliseconds)
{
    std::vector<std::string> resolved = arguments;
    // execve does not search PATH, so a bare name such as "ls" becomes "/usr/bin/ls".
    if (resolved.at(0).find('/') == std::string::npos)
        resolved[0] = "/usr/bin/" + resolved[0];
    ChildProcess command(resolved, "/");
    // On a timeout the destructor of command kills the program. The exit status is not looked at,
    // so a failed command still gives what it wrote.
    if (!command.waitForExit(milliseconds))
        return {};
    return command.standardOutput();
}

} // namespace kimbo::test
