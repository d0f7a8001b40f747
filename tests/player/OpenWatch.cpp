// OpenWatch: tells whether anything opened a file in a folder while it watched.
#include "OpenWatch.h"

#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

// Records opens and reads in one folder through a Linux inotify descriptor, held from constructor
// to destructor. Opened drains the queued events into a list of names, so one file can appear
// several times.
OpenWatch::OpenWatch(const std::string& folder)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0 || inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS) < 0)
        throw std::runtime_error("cannot watch " + folder);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string OpenWatch::Opened()
{
    std::string names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue ends the loop at once.
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return names;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            names += (event->len > 0 ? std::string(event->name) : std::string(".")) + '\n';
            // Records vary in length: the name's len bytes follow the fixed header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
