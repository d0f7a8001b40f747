// A library the player loads when it first needs it rather than at start.
#pragma once

#include <string>

namespace kimbo {

// A shared library opened by name, kept open for the rest of the run (the libraries it opens
// in turn may leave work for the program's exit, so it is never closed).
class SharedLibrary
{
public:
    // Where a library is looked for: beside the program first (a library the greeting
    // carries), or by the system's search alone.
    enum class Place
    {
        Carried,
        System,
    };
    // Opens `file`; throws std::runtime_error with the loader's message, which names the file,
    // when it cannot be opened.
    SharedLibrary(const std::string& file, Place place);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets `function` to the library's function `name`; throws std::runtime_error when the
    // library lacks it.
    template <typename Function> void resolve(Function& function, const char* name) const
    {
        function = reinterpret_cast<Function>(address(name));
    }

private:
    void* address(const char* name) const;

    std::string m_file;
    void* m_handle = nullptr;
};

} // namespace kimbo
