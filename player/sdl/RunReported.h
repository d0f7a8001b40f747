// The one report of an error that escapes a step: its message handed on, and the program goes on.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace kimbo {

// Runs `step`; an error escaping it is handed to `report` with its message ("Unknown error" for
// one that carries none). Whether the step ran through.
template <class Step, class Report> bool runReported(Step&& step, Report&& report)
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& error) {
        report(std::string(error.what()));
    } catch (...) {
        report(std::string("Unknown error"));
    }
    return false;
}

} // namespace kimbo
